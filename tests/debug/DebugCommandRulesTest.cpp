// When the debug menu's commands can act, and what a hover asks gdb for.
#include "debug/DebugCommandRules.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a context and the full set of commands it enables. The loop asks about all eight
// commands, so one left out of enabled is asserted to be off, not merely untested.
TEST(DebugCommandRules, CommandsActOnlyWhenTheyCan)
{
    using C = EDebugCommand;
    using S = EDebugState;
    // The context is filled by position. Going by the rows, its flags are an open document and a
    // compile under way, then, after the state, a completed stop and existing breakpoints.
    struct SCase {
        const char* name;
        SDebugContext context;
        std::vector<C> enabled;
    } cases[] = {
        {"no document", {false, false, S::Idle, false, false}, {}},
        {"idle", {true, false, S::Idle, false, false}, {C::StartOrContinue, C::ToggleBreakpoint}},
        {"idle with breakpoints", {true, false, S::Ended, false, true}, {C::StartOrContinue, C::ToggleBreakpoint, C::RemoveAllBreakpoints}},
        {"compiling", {true, true, S::Idle, false, true}, {C::ToggleBreakpoint, C::RemoveAllBreakpoints}},
        {"running", {true, false, S::Running, false, false}, {C::Stop, C::ToggleBreakpoint}},
        {"stopping, not yet complete", {true, false, S::Stopped, false, false}, {C::Stop, C::ToggleBreakpoint}},
        {"stopped", {true, false, S::Stopped, true, true},
         {C::StartOrContinue, C::StepOver, C::StepInto, C::StepOut, C::RunToCursor, C::Stop, C::ToggleBreakpoint, C::RemoveAllBreakpoints}},
    };
    const C all[] = {C::StartOrContinue, C::StepOver, C::StepInto, C::StepOut, C::RunToCursor, C::Stop, C::ToggleBreakpoint, C::RemoveAllBreakpoints};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const C command : all) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), command) != c.enabled.end();
            EXPECT_EQ(DebugCommandEnabled(command, c.context), expected) << static_cast<int>(command);
        }
    }
    // One command both starts and resumes, so its text follows the state.
    EXPECT_STREQ(StartCommandText(S::Stopped), "继续(&S)");
    EXPECT_STREQ(StartCommandText(S::Idle), "开始调试(&S)");
    EXPECT_FALSE(BuildCommandsAllowed(S::Running));
    EXPECT_FALSE(BuildCommandsAllowed(S::Stopped));
    EXPECT_TRUE(BuildCommandsAllowed(S::Ended));
}

// The name under the column grows leftwards over its accesses, never rightwards: in "x =
// p->next->value" column 12 lies in next and gives p->next, while column 21 lies in value and
// gives the whole chain. Inside brackets just the index is taken, as with k at column 14.
TEST(DebugCommandRules, HoverAsksForTheNameWithItsAccesses)
{
    struct SCase {
        const char* line;
        int column;
        const char* expected;
    } cases[] = {
        {"    sum += a[i];", 5, "sum"},
        {"    sum += a[i];", 6, "sum"},
        {"    sum += a[i];", 13, "i"},
        {"    sum += a[i];", 11, "a"},
        {"    x = p->next->value;", 21, "p->next->value"},
        {"    x = p->next->value;", 12, "p->next"},
        {"    x = s.pos[k].y + 1;", 17, "s.pos[k].y"},
        {"    x = s.pos[k].y + 1;", 14, "k"},
        {"    x = s . y;", 12, "s . y"},
        {"    printf(\"sum %d\", sum);", 13, ""},   // inside the string
        {"    printf(\"sum %d\", sum);", 21, "sum"},
        {"    n = 42; // sum", 16, ""},             // in the comment
        {"    n = 42;", 8, ""},                     // a number
        {"    return n;", 6, ""},                   // a keyword
        {"    n = 'a';", 9, ""},
        {"    n = 1;", 5, ""},                      // on a space
        {"    n = 1;", 40, ""},
        {"    x = a[i]].y;", 14, "y"},              // unbalanced: just the name
    };
    // Several rows share a line and differ only in column, so the failure text names both.
    for (const auto& c : cases)
        EXPECT_EQ(HoverExpressionAt(c.line, c.column), c.expected) << c.line << " @" << c.column;
}

} // namespace
