#pragma once

#include "platform/CAcceleratorTable.h"

// Resource id of the editor's own key table: a focused text view tries it before the
// frame's table, so these keys reach the editor even where the frame binds them too.
constexpr UINT IDR_EDITOR_ACCEL = 22901;

// The editor key table (built once, shared by every view).
const CAcceleratorTable& EditorAccelerators();
