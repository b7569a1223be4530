#pragma once

#include "assist/CJson.h"
#include "assist/CompletionModel.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the language server's answers mean to us. Positions stay in the server's units
// (line, column as agreed); the caller converts them with the line's text (LspPositions.h).

struct SLspPosition {
    int line = 0;
    int character = 0;
};

struct SLspLocation {
    std::string uri;
    SLspPosition position;
};

enum class EOutlineKind { Function, Variable, Struct, Enum, Macro, Type, Other };

struct SOutlineItem {
    std::string name;
    std::string detail;    // the type, or the function's signature
    EOutlineKind kind = EOutlineKind::Other;
    SLspPosition position; // where the name is (the selection range's start)
};

struct SSignature {
    std::string label;     // "int printf(const char *restrict format, ...)"
    std::vector<std::pair<size_t, size_t>> parameters; // byte ranges in label
    int activeParameter = 0;
    std::string doc;
};

std::vector<SCompletionItem> ParseCompletionResult(const CJson& result);
// Top-level symbols in file order; local ones (in functions) are left out.
std::vector<SOutlineItem> ParseDocumentSymbols(const CJson& result);
std::optional<SLspLocation> ParseDefinition(const CJson& result);
// The hover's text, without Markdown code fences.
std::string ParseHover(const CJson& result);
std::optional<SSignature> ParseSignatureHelp(const CJson& result);

// The library table's signature for a function (the popup without the server, or the
// Chinese notes beside the server's signature): summary and trap in doc.
std::optional<SSignature> LibrarySignature(std::string_view function, int activeParameter);
// Adds the table's Chinese summary and trap to a signature from the server, for a
// library function.
void AddLibraryNotes(SSignature& signature, std::string_view function);
// A library function's hover text without the server: signature, header, summary, trap.
std::string LibraryHoverText(std::string_view function);

// file:// URIs for paths, percent-encoding what must be (non-ASCII bytes included), and back.
std::string FileUri(std::string_view absolutePath);
std::string PathFromUri(std::string_view uri);

// The include folders of "tcc -print-search-dirs" output.
std::vector<std::string> TccIncludeDirs(std::string_view printSearchDirsOutput);

// The macros a text defines ("#define NAME ..."), which the server's outline leaves out.
std::vector<SOutlineItem> FindMacroDefinitions(std::span<const std::string_view> lines);
// The server's outline with the macros put in, in file order.
void MergeOutline(std::vector<SOutlineItem>& items, std::vector<SOutlineItem> macros);

// The flags clangd gets for files without a compilation database: C as tcc takes it, with
// the system include folders tcc searches. tcc's own folder (its stdarg.h and stddef.h,
// written for tcc's built-ins) is left to clang's own versions of those headers.
std::vector<std::string> FallbackFlagsFor(const std::vector<std::string>& tccIncludeDirs);

// Sorts an outline by name (the outline's "sorted" order); file order is the server's.
void SortOutlineByName(std::vector<SOutlineItem>& items);
