// What the editor parses of the language server and of the user's text for its help while
// typing. The input is read four ways: as JSON (a value that parses dumps to text that
// parses to the same value), as the server's byte stream cut into pieces (the client never
// faults, whatever arrives), as program text (format checks, completion and call contexts
// on every line, positions converted both ways, the completion list's rules) and as clang-format's output.
#include "assist/CCompletionSession.h"
#include "assist/CJson.h"
#include "assist/CLspClient.h"
#include "assist/CodeFormatter.h"
#include "assist/CompletionModel.h"
#include "assist/FormatChecks.h"
#include "assist/LspPositions.h"
#include "assist/LspProtocol.h"
#include "assist/SignatureHelp.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool b)
{
    if (!b)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    if (const auto value = CJson::Parse(input)) {
        const auto again = CJson::Parse(value->Dump());
        Check(again.has_value());
        Check(again->Dump() == value->Dump());
        ParseCompletionResult(*value);
        ParseDocumentSymbols(*value);
        ParseDefinition(*value);
        ParseHover(*value);
        ParseSignatureHelp(*value);
    }

    CLspClient client([](std::string_view) {});
    for (int i = 0; i < 4; ++i)
        client.Request("x", CJson(), [](const SLspResponse&) {});
    size_t at = 0;
    while (at < input.size()) {
        const size_t piece = 1 + static_cast<unsigned char>(input[at]) % 64;
        client.Receive(std::string_view(input).substr(at, piece));
        at += piece;
    }
    client.FailAll("end");
    Check(client.PendingCount() == 0);

    std::vector<std::string_view> lines;
    std::string_view rest(input);
    while (true) {
        const size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    for (const SAssistMark& mark : CheckFormatCalls(lines)) {
        Check(mark.line >= 0 && size_t(mark.line) < lines.size());
        Check(0 <= mark.begin && mark.begin <= mark.end);
    }
    FindCallContext(input);
    for (const std::string_view line : lines) {
        for (int caret = 0; caret <= int(line.size()); caret += 7) {
            const SCompletionContext context = FindCompletionContext(line, caret);
            Check(context.wordStart <= caret);
            for (const ELspOffsets offsets : {ELspOffsets::Utf16, ELspOffsets::Utf8}) {
                const int column = ByteToLspColumn(line, caret, offsets);
                const int back = LspColumnToByte(line, column, offsets);
                Check(back <= caret && ByteToLspColumn(line, back, offsets) == column);
            }
        }
    }
    CCompletionSession session;
    for (const std::string_view line : lines) {
        session.OnTextChanged(line, int(line.size()));
        session.SetCandidates(BuiltinCompletions());
        session.OnKey(CCompletionSession::EKey::Down);
        if (const auto insertion = session.ChosenInsertion("  "))
            Check(insertion->wordStart <= insertion->caret && insertion->caretOffset <= insertion->text.size());
        session.OpenOnRequest(line, int(line.size() / 2));
    }
    FilterCompletions(FallbackCompletions(lines, {}), lines.empty() ? std::string_view() : lines[0].substr(0, 3));
    ParseFormatOutput(input);
    return 0;
}
