#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The call the caret is in: the function's name and which argument the caret is on.
struct SCallContext {
    bool bFound = false;
    std::string function;
    int activeParameter = 0;
    size_t openParen = 0; // offset of the call's '(' in the text given
};

// Reads text that ends at the caret (the caller passes the current line and a few before
// it) and finds the innermost call still open there. Strings, character constants and
// comments are skipped; commas inside nested brackets do not count.
SCallContext FindCallContext(std::string_view textBeforeCaret);

// The byte ranges [begin, end) of each parameter inside a signature's outer parentheses,
// so the current one can be shown in bold. "void f(void)" has no parameters.
std::vector<std::pair<size_t, size_t>> SignatureParameters(std::string_view signature);
