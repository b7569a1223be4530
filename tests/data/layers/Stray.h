// A core header that breaks both layer rules; the include check must name both lines.
#include "platform/CPoint.h"
#include "syntax/ColorizeCLine.h"
#include "Local.h"
#include <QString>
#include <queue>
#include "editor/CCrystalTextView.h"
