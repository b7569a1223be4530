#pragma once

#include "compile/CompilerMessages.h"

#include <span>
#include <string>
#include <string_view>

// One row of the explanation table. The first row whose pattern matches a message's whole
// text explains it, so specific rows come before general ones.
struct SCompilerExplanationRule {
    // The compiler's message text; each '*' stands for any run of characters and is
    // captured as %1, %2, ... in order.
    std::string_view pattern;
    // One or two plain sentences: what is wrong and what to check. %1, %2, ... are the
    // captures.
    std::string_view explanation;
    // The row applies only when a capture holds a non-ASCII character: full-width
    // punctuation typed with a Chinese input method.
    bool bNeedsWideCapture = false;
};

// The table, in CompilerExplanations.cpp; a teacher extends it by adding rows there.
std::span<const SCompilerExplanationRule> CompilerExplanationRules();

// The explanation of a message in Chinese, or empty when no row matches. sourceLine is the
// line the message names, when known: full-width punctuation in its code explains an error
// better than the compiler's words, which name only what it stumbled on next.
std::string ExplainCompilerMessage(const SCompilerMessage& message, std::string_view sourceLine = {});
// The same with the whole compiled file at hand (its lines, the first at index 0): some
// mistakes show in a line other than the one the message names, such as an "if (...);"
// above the "else" the compiler stumbles on, or a #define whose value ends in ';'.
std::string ExplainCompilerMessage(const SCompilerMessage& message, std::span<const std::string> sourceLines);
// The first full-width punctuation mark or quote of a line's code, outside string
// literals, character constants and comments; empty when there is none.
std::string_view FindWidePunctuation(std::string_view sourceLine);

std::string ExplainWith(std::span<const SCompilerExplanationRule> rules, std::string_view text);
// The index of the first row that explains text, or -1.
int FirstMatchingRule(std::span<const SCompilerExplanationRule> rules, std::string_view text);
