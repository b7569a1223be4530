// The terminal side of Run: reading the user's terminal setting and choosing a terminal.
#include "BuildTestSupport.h"

#include "compile/CTerminalCommand.h"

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

TEST(TerminalCommand, Utf8LocaleReplacesOnlyAMissingOrForeignOne)
{
    const auto installed = [](const std::string& name) -> std::string {
        if (name == "C.UTF-8" || name == "en_US.UTF-8" || name == "en_US.utf8")
            return name == "en_US.utf8" ? "utf8" : "UTF-8";
        if (name == "C" || name == "POSIX")
            return "ANSI_X3.4-1968";
        return name == "zh_CN.GB18030" ? "GB18030" : "";
    };
    const struct {
        const char *lcAll, *lcCtype, *lang, *expected;
    } cases[] = {
        {"", "", "zh_CN.UTF-8", "C.UTF-8"},       // not installed
        {"", "", "en_US.UTF-8", ""},              // fine as it is
        {"", "", "en_US.utf8", ""},
        {"", "", "", "C.UTF-8"},                  // nothing set: C
        {"C", "", "en_US.UTF-8", "C.UTF-8"},      // LC_ALL wins
        {"", "en_US.UTF-8", "zh_CN.UTF-8", ""},   // then LC_CTYPE
        {"", "", "zh_CN.GB18030", "C.UTF-8"},     // installed, but not UTF-8
        {"", "", "en_US.ISO-8859-1", "en_US.UTF-8"}, // the same language in UTF-8
        {"POSIX", "", "", "C.UTF-8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTerminalCommand::Utf8Locale(c.lcAll, c.lcCtype, c.lang, installed), c.expected)
            << c.lcAll << "|" << c.lcCtype << "|" << c.lang;
    // Without any UTF-8 locale there is nothing better to offer.
    EXPECT_EQ(CTerminalCommand::Utf8Locale("", "", "zh_CN.UTF-8", [](const std::string&) { return std::string(); }), "");
    // The C library's own answer for a locale every system has and one none has.
    EXPECT_EQ(CTerminalCommand::InstalledCodeset("C.UTF-8"), "UTF-8");
    EXPECT_EQ(CTerminalCommand::InstalledCodeset("xx_NOWHERE.UTF-8"), "");
}

} // namespace
