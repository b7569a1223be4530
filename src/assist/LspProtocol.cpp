/*
 * Turns the language server's JSON answers into the editor's own structs, and works out locally
 * what does not come from those answers: file URIs, tcc's include folders, macro entries for the
 * outline and notes from the library table. The parsers accept the different shapes an answer may
 * take and leave out entries they cannot use. Positions are passed on in the server's units. For
 * an outline, MergeOutline puts the entries from FindMacroDefinitions into the list from
 * ParseDocumentSymbols.
 */
#include "assist/LspProtocol.h"

#include "assist/LibraryFunctions.h"
#include "assist/SignatureHelp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

ECompletionKind CompletionKindOf(int lspKind)
{
    switch (lspKind) {
    case 2: case 3: case 4: return ECompletionKind::Function;   // method, function, constructor
    case 5: return ECompletionKind::Field;
    case 6: case 21: return ECompletionKind::Variable;           // variable, constant
    case 7: case 13: case 22: case 25: return ECompletionKind::Type; // class, enum, struct, type parameter
    case 14: return ECompletionKind::Keyword;
    case 15: return ECompletionKind::Snippet;
    case 20: return ECompletionKind::Variable;                   // enum member
    // A number without a case still gives a plain name, so the entry is not lost.
    default: return ECompletionKind::Name;
    }
}

EOutlineKind OutlineKindOf(int symbolKind)
{
    switch (symbolKind) {
    case 12: case 6: case 9: return EOutlineKind::Function;
    case 13: case 14: return EOutlineKind::Variable;
    case 23: case 5: return EOutlineKind::Struct;
    case 10: return EOutlineKind::Enum;
    case 26: return EOutlineKind::Type;
    default: return EOutlineKind::Other;
    }
}

// Strips spaces, tabs and line feeds at both ends, but not a CR; a string of nothing else becomes
// empty.
std::string Trim(std::string s)
{
    const size_t b = s.find_first_not_of(" \t\n");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t\n");
    return s.substr(b, e - b + 1);
}

SLspPosition PositionOf(const CJson& position)
{
    return {position["line"].AsInt(), position["character"].AsInt()};
}

} // namespace

std::vector<SCompletionItem> ParseCompletionResult(const CJson& result)
{
    // The answer is either the array itself or an object that holds it in "items"; both feed the
    // same loop.
    const CJson& list = result.IsArray() ? result : result["items"];
    std::vector<SCompletionItem> items;
    items.reserve(list.Size());
    for (const CJson& entry : list.Items()) {
        SCompletionItem item;
        // clangd's labels may carry a leading space or bullet and the signature; the
        // filter text is the bare name.
        const CJson& filter = entry["filterText"];
        item.label = filter.IsString() ? filter.AsString() : Trim(entry["label"].AsString());
        // The edit's new text wins over insertText, and the label is the last resort. The range of
        // the edit is not kept.
        if (const CJson* edit = entry.Find("textEdit"))
            item.insertText = (*edit)["newText"].AsString();
        else if (entry["insertText"].IsString())
            item.insertText = entry["insertText"].AsString();
        else
            item.insertText = item.label;
        // In the example below, the trimmed label starts with "printf" and is longer than it, so
        // the detail becomes "int printf(const char *, ...)". With an empty detail, Trim removes
        // the joining space.
        const std::string label = Trim(entry["label"].AsString());
        const std::string detail = entry["detail"].AsString();
        // "printf(const char *, ...)" with detail "int": show the whole signature.
        if (label.size() > item.label.size() && label.compare(0, item.label.size(), item.label) == 0)
            item.detail = Trim(detail + " " + label);
        else
            item.detail = detail;
        // Documentation comes as a plain string or as an object with the text in "value".
        const CJson& doc = entry["documentation"];
        item.doc = doc.IsString() ? doc.AsString() : doc["value"].AsString();
        item.kind = CompletionKindOf(entry["kind"].AsInt());
        if (item.label.empty())
            continue;
        items.push_back(std::move(item));
    }
    return items;
}

// Nested children are not visited, which keeps members and locals out when the server sends a
// tree. In the flat form they are entries of their own and are recognised by their container name.
std::vector<SOutlineItem> ParseDocumentSymbols(const CJson& result)
{
    std::vector<SOutlineItem> items;
    for (const CJson& symbol : result.Items()) {
        SOutlineItem item;
        item.name = symbol["name"].AsString();
        item.detail = symbol["detail"].AsString();
        const int kind = symbol["kind"].AsInt();
        item.kind = OutlineKindOf(kind);
        // The selection range starts at the name itself, so it is preferred. With neither form
        // present the position stays at 0, 0.
        if (const CJson* selection = symbol.Find("selectionRange"))
            item.position = PositionOf((*selection)["start"]);
        else if (const CJson* location = symbol.Find("location")) // the flat form
            item.position = PositionOf((*location)["range"]["start"]);
        if (symbol.Has("containerName") && !symbol["containerName"].AsString().empty())
            continue; // flat form: a member or a local
        if (!item.name.empty())
            items.push_back(std::move(item));
    }
    // Only lines are compared, so symbols on the same line keep the server's order.
    std::stable_sort(items.begin(), items.end(), [](const SOutlineItem& a, const SOutlineItem& b) {
        return a.position.line < b.position.line;
    });
    return items;
}

std::optional<SLspLocation> ParseDefinition(const CJson& result)
{
    // Of several definitions only the first is used. A result that is not an object, such as null,
    // means that nothing was found.
    const CJson& first = result.IsArray() ? result[0] : result;
    if (!first.IsObject())
        return std::nullopt;
    SLspLocation location;
    // A link carries two target ranges; the selection range is the one that points at the name.
    if (first.Has("targetUri")) { // a LocationLink
        location.uri = first["targetUri"].AsString();
        location.position = PositionOf(first["targetSelectionRange"]["start"]);
    } else {
        location.uri = first["uri"].AsString();
        location.position = PositionOf(first["range"]["start"]);
    }
    if (location.uri.empty())
        return std::nullopt;
    return location;
}

std::string ParseHover(const CJson& result)
{
    // The contents are a string, an object with the text in "value", or a list mixing both, whose
    // parts are joined with line feeds.
    const CJson& contents = result["contents"];
    std::string text;
    if (contents.IsString())
        text = contents.AsString();
    else if (contents.IsObject())
        text = contents["value"].AsString();
    else
        for (const CJson& part : contents.Items())
            text += (part.IsString() ? part.AsString() : part["value"].AsString()) + "\n";
    std::string clean;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        // A fence line goes as a whole, with any language name after the backticks, while the code
        // between the fences stays.
        if (line.substr(0, 3) != "```")
            clean.append(line).append("\n");
        at = end + 1;
    }
    return Trim(clean);
}

std::optional<SSignature> ParseSignatureHelp(const CJson& result)
{
    const CJson& signatures = result["signatures"];
    if (signatures.Size() == 0)
        return std::nullopt;
    // An index outside the list moves to the nearest entry: 3 with two signatures picks index 1.
    // The size check above must come first, since clamp needs an upper bound that is not below 0.
    const int active = std::clamp(result["activeSignature"].AsInt(), 0, int(signatures.Size()) - 1);
    const CJson& chosen = signatures[size_t(active)];
    SSignature signature;
    signature.label = chosen["label"].AsString();
    const CJson& doc = chosen["documentation"];
    signature.doc = doc.IsString() ? doc.AsString() : doc["value"].AsString();
    // A value on the chosen signature overrides the one for the whole answer.
    signature.activeParameter = chosen.Has("activeParameter") ? chosen["activeParameter"].AsInt()
                                                              : result["activeParameter"].AsInt();
    // Searching from the parenthesis keeps a parameter from matching the return type: in "int
    // f(int)" the label "int" is found at 6, not at 0.
    size_t searchFrom = signature.label.find('(');
    if (searchFrom == std::string::npos)
        searchFrom = 0;
    for (const CJson& parameter : chosen["parameters"].Items()) {
        const CJson& label = parameter["label"];
        if (label.IsArray()) {
            // Offsets in UTF-16 units; signatures are ASCII in practice, and a
            // non-ASCII one is checked against the label's length.
            const size_t b = size_t(std::max(0, label[0].AsInt()));
            const size_t e = size_t(std::max(0, label[1].AsInt()));
            // A reversed pair or one past the end is left out, so a stored range can be cut from
            // the label without a further check.
            if (b <= e && e <= signature.label.size())
                signature.parameters.emplace_back(b, e);
        } else if (label.IsString()) {
            const size_t found = signature.label.find(label.AsString(), searchFrom);
            if (found != std::string::npos) {
                signature.parameters.emplace_back(found, found + label.AsString().size());
                // Going on after the match gives equal labels their own ranges: "f(int, int)"
                // yields [2, 5) and [7, 10).
                searchFrom = found + label.AsString().size();
            }
        }
    }
    return signature;
}

std::string FileUri(std::string_view path)
{
    std::string uri = "file://";
    for (const char ch : path) {
        // Unsigned, because where char is signed byte 0xE4 would be extended and formatted as
        // FFFFFFE4 instead of E4.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero: a space becomes
            // "%20".
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            uri += buffer;
        }
    }
    return uri;
}

std::string PathFromUri(std::string_view uri)
{
    constexpr std::string_view kScheme = "file://";
    // Any other scheme has no local path here and gives an empty string.
    if (uri.substr(0, kScheme.size()) != kScheme)
        return {};
    uri.remove_prefix(kScheme.size());
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        // Two more characters must follow the percent sign. "%41" gives 4 * 16 + 1 = 65, the
        // letter A, while a malformed escape such as "%zz" is copied as it stands.
        if (uri[i] == '%' && i + 2 < uri.size()) {
            auto hex = [](char h) {
                return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            };
            const int hi = hex(uri[i + 1]);
            const int lo = hex(uri[i + 2]);
            if (hi >= 0 && lo >= 0) {
                path += char(hi * 16 + lo);
                // Skips the two digits; the loop's own increment steps over the percent sign.
                i += 2;
                continue;
            }
        }
        path += uri[i];
    }
    return path;
}

std::vector<std::string> TccIncludeDirs(std::string_view output)
{
    std::vector<std::string> dirs;
    bool inIncludes = false;
    while (!output.empty()) {
        const size_t end = output.find('\n');
        // When the last line has no line feed, end is npos and substr takes all that is left.
        std::string_view line = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        // A line that is not indented starts a new section, and only "include:" switches
        // collecting on. An empty line neither ends the section nor adds a folder.
        if (!line.empty() && line[0] != ' ') {
            inIncludes = line.substr(0, 8) == "include:";
            continue;
        }
        if (!inIncludes)
            continue;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.empty())
            dirs.emplace_back(line);
    }
    return dirs;
}

void SortOutlineByName(std::vector<SOutlineItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const SOutlineItem& a, const SOutlineItem& b) { return a.name < b.name; });
}

std::vector<SOutlineItem> FindMacroDefinitions(std::span<const std::string_view> lines)
{
    std::vector<SOutlineItem> macros;
    for (size_t l = 0; l < lines.size(); ++l) {
        std::string_view line = lines[l];
        // The "#" must be the first thing on the line after blanks; blanks between it and "define"
        // are accepted too.
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string_view::npos || line[i] != '#')
            continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string_view::npos || line.substr(i, 6) != "define")
            continue;
        i = line.find_first_not_of(" \t", i + 6);
        if (i == std::string_view::npos)
            continue;
        size_t e = i;
        // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can
        // be.
        while (e < line.size() && (std::isalnum(static_cast<unsigned char>(line[e])) || line[e] == '_'))
            ++e;
        if (e == i)
            continue;
        SOutlineItem item;
        item.name = std::string(line.substr(i, e - i));
        // The rest of the line is kept, parameters included: "#define MAX(a, b) a" gives the name
        // "MAX" and the detail "(a, b) a".
        item.detail = Trim(std::string(line.substr(e)));
        item.kind = EOutlineKind::Macro;
        item.position = {int(l), int(i)}; // ASCII up to here: bytes and units agree
        macros.push_back(std::move(item));
    }
    return macros;
}

void MergeOutline(std::vector<SOutlineItem>& items, std::vector<SOutlineItem> macros)
{
    // Macros from an earlier merge go first, so the same outline can be merged again after an edit
    // without keeping outdated ones.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const SOutlineItem& item) { return item.kind == EOutlineKind::Macro; }),
                items.end());
    for (SOutlineItem& macro : macros) {
        // Same name on the same line counts as already listed, whatever kind the server gave it.
        const bool known = std::any_of(items.begin(), items.end(), [&](const SOutlineItem& item) {
            return item.name == macro.name && item.position.line == macro.position.line;
        });
        if (!known)
            items.push_back(std::move(macro));
    }
    // Macros were appended, so on a shared line the stable sort leaves them after the server's
    // symbols.
    std::stable_sort(items.begin(), items.end(), [](const SOutlineItem& a, const SOutlineItem& b) {
        return a.position.line < b.position.line;
    });
}

std::vector<std::string> FallbackFlagsFor(const std::vector<std::string>& tccIncludeDirs)
{
    std::vector<std::string> flags{"-xc", "-std=gnu11"};
    // Skips a folder with "/tcc/" in its path or "/tcc" at its end: "/usr/lib/tcc/include" is left
    // out, "/usr/include" is passed on.
    for (const std::string& dir : tccIncludeDirs)
        if (dir.find("/tcc/") == std::string::npos && dir.find("/tcc") != dir.size() - 4)
            flags.push_back("-isystem" + dir);
    return flags;
}

namespace {

std::string LibraryNotes(const SLibraryFunction& row)
{
    std::string notes(row.summary);
    if (!row.trap.empty())
        notes += "\n注意：" + std::string(row.trap);
    return notes;
}

} // namespace

std::optional<SSignature> LibrarySignature(std::string_view function, int activeParameter)
{
    const SLibraryFunction* row = FindLibraryFunction(function);
    if (!row)
        return std::nullopt;
    SSignature signature;
    signature.label = std::string(row->signature);
    signature.parameters = SignatureParameters(row->signature);
    // Past the last parameter of a "..." function the caret is still in its "...".
    const int count = int(signature.parameters.size());
    const bool variadic = row->signature.find("...") != std::string_view::npos;
    // With two entries, the second being "...", argument index 4 becomes min(4, 1) = 1. Without
    // "..." an index past the end is kept as it is.
    signature.activeParameter = variadic && count > 0 ? std::min(activeParameter, count - 1) : activeParameter;
    signature.doc = LibraryNotes(*row);
    return signature;
}

void AddLibraryNotes(SSignature& signature, std::string_view function)
{
    // The table's notes come before the server's own text. A function that the table lacks leaves
    // the signature unchanged.
    if (const SLibraryFunction* row = FindLibraryFunction(function))
        signature.doc = signature.doc.empty() ? LibraryNotes(*row) : LibraryNotes(*row) + "\n" + signature.doc;
}

std::string LibraryHoverText(std::string_view function)
{
    const SLibraryFunction* row = FindLibraryFunction(function);
    if (!row)
        return {};
    return std::string(row->signature) + "    （" + std::string(row->header) + "）\n" + LibraryNotes(*row);
}
