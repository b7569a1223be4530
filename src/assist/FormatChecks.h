#pragma once

#include "assist/AssistMark.h"

#include <span>
#include <string_view>
#include <vector>

// Checks the format strings of printf, scanf and their file and string relatives against
// their arguments where tcc says nothing: a conversion that does not fit the argument's
// type (%d with a double, %f with an int division, %lf for a float in scanf), a scanf
// argument without '&', and more conversions than arguments. Types are known for variables
// declared with the basic types in the text and for literals; anything else is not judged.
// Linear in the text; meant for the pause after typing, not for every key.
std::vector<SAssistMark> CheckFormatCalls(std::span<const std::string_view> lines);
