#pragma once

#include "platform/CommandIds.h"

#include <vector>

// The buttons of a toolbar resource in order; ID_SEPARATOR (0) is a gap. Toolbars 128 and
// 129 (its high-colour pictures) list the same buttons; so do the panes' 169 and 170, 171
// and 172, 183 and 184.
const std::vector<UINT>& ResToolbar(UINT id);

// The status bar's panes in order: the message pane (0), then the key indicators.
const std::vector<UINT>& StatusIndicators();
