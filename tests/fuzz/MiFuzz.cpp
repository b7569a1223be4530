// gdb's machine interface from a gdb that says anything: each line of the input is parsed
// and handed to a debug session (over a process that accepts every command) between the
// session's own commands. Nothing may crash, and a line that parses keeps its stream text
// whole.
#include "debug/CDebugSession.h"
#include "debug/MiRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class CSilentDebugger : public CDebuggerProcess {
public:
    bool Start(const SDebuggerLaunch&, std::string&) override { return running = true; }
    void Send(std::string_view) override {}
    void KillProgram(int) override {}
    void End() override { running = false; }
    bool IsRunning() const override { return running; }
    bool running = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CSilentDebugger process;
    CDebugSession session(process);
    SDebugStart start;
    start.sourcePath = "/t.c";
    start.sourceLine = [](int) { return std::string("    a[i] = *p / z;"); };
    std::string error;
    session.Start(start, error);
    std::size_t from = 0;
    int step = 0;
    while (from <= input.size()) {
        const auto nl = input.find('\n', from);
        const std::string_view line = input.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        if (const auto record = ParseMiRecord(line))
            if (record->kind == MiRecord::EKind::Console && record->text.size() > line.size())
                std::abort();
        session.OnLine(line);
        switch (step++ % 6) {
        case 0: session.StepOver(); break;
        case 1: session.SetBreakpoint(step); break;
        case 2: session.RemoveBreakpoint(step - 1); break;
        case 3: session.StepOut(); break;
        case 4: session.RunToLine(step); break;
        default: session.SelectFrame(1); break;
        }
        if (nl == std::string_view::npos)
            break;
        from = nl + 1;
    }
    session.Stop();
    return 0;
}
