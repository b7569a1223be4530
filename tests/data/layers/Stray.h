// A core header that breaks both layer rules, the second in both spellings; the include
// check must name every such line.
#include "platform/CPoint.h"
#include "syntax/ColorizeCLine.h"
#include "Local.h"
#include <QString>
#include <queue>
#include "editor/CCrystalTextView.h"
#include <editor/CCrystalTextView.h>
