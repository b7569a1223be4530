#include "app/CBriskApp.h"

#include "app/CDebugController.h"
#include "console/qt/CConsoleLauncher.h"
#include "frame/CMainFrame.h"
#include "res/AppCommandIds.h"

// The debug menu: its commands reach the one debugger of the application, whichever window
// asks; the debugger greys what cannot act.

namespace {
struct SDebugCommandId {
    UINT id;
    EDebugCommand command;
};
constexpr SDebugCommandId kDebugCommands[] = {
    {ID_DEBUG_START, EDebugCommand::StartOrContinue},
    {ID_DEBUG_STEP_OVER, EDebugCommand::StepOver},
    {ID_DEBUG_STEP_INTO, EDebugCommand::StepInto},
    {ID_DEBUG_STEP_OUT, EDebugCommand::StepOut},
    {ID_DEBUG_RUN_TO_CURSOR, EDebugCommand::RunToCursor},
    {ID_DEBUG_STOP, EDebugCommand::Stop},
    {ID_DEBUG_TOGGLE_BREAKPOINT, EDebugCommand::ToggleBreakpoint},
    {ID_DEBUG_REMOVE_BREAKPOINTS, EDebugCommand::RemoveAllBreakpoints},
};
} // namespace

void CBriskApp::RegisterDebugCommands()
{
    for (const SDebugCommandId& c : kDebugCommands) {
        OnCommandId(c.id, [this, command = c.command] {
            if (m_debug)
                m_debug->OnCommand(command);
        });
        OnUpdateId(c.id, [this, command = c.command](CCmdUI& ui) {
            if (m_debug)
                m_debug->OnUpdate(command, ui);
            else
                ui.Enable(false);
        });
    }
}

void CBriskApp::SetUpDebugger()
{
    m_debug = std::make_unique<CDebugController>(*this, *m_build, *m_consoles);
    // Run's console offers to run a program that died by a signal again under the debugger.
    m_consoles->onDebugAgain = [this](const std::string& program) {
        if (m_debug)
            m_debug->DebugAgain(program);
    };
}
