#pragma once

#include "platform/CommandIds.h"

#include <string_view>

// The string table (UTF-8). An id without a string gives an empty text.
std::string_view ResString(UINT id);
