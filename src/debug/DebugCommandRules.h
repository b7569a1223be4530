#pragma once

// When each command of the debug menu can act, and what the menu and a hover say; the
// shell's update handlers and tooltip ask these.

#include "debug/CDebugSession.h"

#include <string>
#include <string_view>

enum class EDebugCommand { StartOrContinue, StepOver, StepInto, StepOut, RunToCursor, Stop, ToggleBreakpoint, RemoveAllBreakpoints };

struct SDebugContext {
    bool documentOpen = false;
    bool compiling = false;       // a Compile is running
    EDebugState state = EDebugState::Idle;
    bool canStep = false;         // the session's CanStep
    bool anyBreakpoint = false;
};

// A command the menu offers now (otherwise it is greyed). Starting needs an open document
// (it offers to save an unsaved one) and no compile; the stepping commands need a complete
// stop; breakpoints can be toggled whenever a document is open.
bool DebugCommandEnabled(EDebugCommand command, const SDebugContext& context);

// The first command's menu text: 继续 while stopped, else 开始调试.
const char* StartCommandText(EDebugState state);

// Compile and Run wait while a session runs.
bool BuildCommandsAllowed(EDebugState state);

// The expression under a column of a line for a hover: the identifier there with the
// member and index accesses before it (p->next->value, a[i], s.x), or empty when the
// column is not on a name (in a string, a comment, a keyword or a number).
std::string HoverExpressionAt(std::string_view line, int column);
