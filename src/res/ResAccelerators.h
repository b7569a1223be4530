#pragma once

#include "platform/CAcceleratorTable.h"

// The main frame's key table (128): its keys work wherever the focused window does not
// take them itself. Other ids give an empty table.
const CAcceleratorTable& ResAccelerators(UINT id);
