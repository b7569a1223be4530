#pragma once

#include <string>
#include <string_view>

// What one line of the compiler's output is.
enum class ECompilerMessageKind {
    None,         // not a message: a blank line, a source excerpt, anything else
    Error,        // file:line: error: text
    Warning,      // file:line: warning: text
    Note,         // file:line: note: text
    IncludedFrom, // "In file included from file:line:" and its "from file:line:" follow-ups
    LinkError,    // tcc: error: text (undefined symbols, files it cannot read or write)
    OwnWarning,   // file:line: Tarn C 提示: text, a warning of ours the compiler does not give
};

// One classified line. file is as the compiler wrote it ("./hello.c"); line counts from 1
// as the compiler counts; both are empty/0 when the message names no place.
struct SCompilerMessage {
    ECompilerMessageKind kind = ECompilerMessageKind::None;
    std::string file;
    int line = 0;
    std::string text;

    bool HasLocation() const { return !file.empty() && line > 0; }
};

// Classifies one line of tcc's output (without its line break). Paths may hold colons
// (C:\x\a.c), so the place is read from the right of the kind marker.
SCompilerMessage ClassifyCompilerLine(std::string_view line);
