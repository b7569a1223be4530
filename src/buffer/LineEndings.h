#pragma once

// Line-ending modes: the bytes written between two lines.
inline constexpr int EOL_DOS = 0;  // CR LF
inline constexpr int EOL_UNIX = 1; // LF CR
inline constexpr int EOL_MAC = 2;  // LF
