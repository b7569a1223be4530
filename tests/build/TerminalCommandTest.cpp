// The terminal side of Run: reading the user's terminal setting and choosing a terminal.
#include "BuildTestSupport.h"

#include "build/CTerminalCommand.h"

#include <algorithm>

using namespace buildtest;

namespace {

using Words = std::vector<std::string>;

TEST(TerminalCommand, SplitsTheSettingIntoWordsWithoutExpanding)
{
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"xterm -hold -e", {"xterm", "-hold", "-e"}},
        {"  konsole\t--noclose  -e ", {"konsole", "--noclose", "-e"}},
        {"'/opt/my term/run' -e", {"/opt/my term/run", "-e"}},
        {"\"a \\\"b\\\"\" c", {"a \"b\"", "c"}},
        {"a\\ b 'c\\d' ''", {"a b", "c\\d", ""}},
        {"$HOME/t $(x) `y` ~", {"$HOME/t", "$(x)", "`y`", "~"}},
        {"gnome-terminal --", {"gnome-terminal", "--"}},
        {"'unclosed quote", {"unclosed quote"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTerminalCommand::SplitWords(c.line), c.words) << c.line;
}

// The system's default terminal is often xterm under another name; xterm's own font has no
// Chinese glyphs, so it is asked for fonts that have them.
TEST(TerminalCommand, XtermUnderAnyNameIsAskedForChineseFonts)
{
    TempDir dir;
    const fs::path bin = dir.path / "bin";
    fs::create_directories(bin);
    WriteFile(bin / "lxterm", "", true);
    WriteFile(bin / "konsole", "", true);
    const struct {
        const char* target;
        bool fonts;
    } cases[] = {{"lxterm", true}, {"konsole", false}};
    for (const auto& c : cases) {
        fs::remove(bin / "x-terminal-emulator");
        fs::create_symlink(bin / c.target, bin / "x-terminal-emulator");
        const auto found = CTerminalCommand::Candidates("", bin.string());
        ASSERT_EQ(found.size(), 1u) << c.target;
        const Words& words = found[0];
        EXPECT_EQ(words.back(), "-e") << c.target;
        const bool hasFonts = std::find(words.begin(), words.end(), "-fd") != words.end();
        EXPECT_EQ(hasFonts, c.fonts) << c.target;
    }
}

} // namespace
