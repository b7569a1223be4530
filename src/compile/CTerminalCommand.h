#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The user's own terminal, when the setting names one, for Run. The command is built as an
// argument list: the program's path is an argument of a constant
// script, never part of a command text, so no file name can change what runs.
class CTerminalCommand {
public:
    // Run by sh inside the terminal with the program as $1: runs it, shows its exit status
    // and keeps the window open until the user presses Enter.
    static const char* const kWaitScript;

    // Splits a command line into words: blanks separate, '...' and "..." group, a backslash
    // outside '...' takes the next character as it is. Nothing is expanded.
    static std::vector<std::string> SplitWords(std::string_view commandLine);

    // The terminal the setting names, as its words with the program resolved to a path;
    // empty when the setting is empty or names a program that is not installed.
    static std::vector<std::string> UserTerminal(std::string_view setting, std::string_view searchPath);

    // The locale the program and its terminal must run in so that UTF-8 text shows, given
    // the user's LC_ALL, LC_CTYPE and LANG (the first one set counts, "C" when none is) and
    // codesetOf, which names a locale's character set ("" when the locale is not installed).
    // Empty when the user's locale is installed and UTF-8 already; else the same language in
    // UTF-8 when that is installed, else C.UTF-8; empty when not even that exists.
    static std::string Utf8Locale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang,
                                  const std::function<std::string(const std::string&)>& codesetOf);
    // The character set of an installed locale; "" when it is not installed.
    static std::string InstalledCodeset(const std::string& locale);

    // terminal + sh -c kWaitScript sh program: the full argument list, program first.
    static std::vector<std::string> Wrap(const std::vector<std::string>& terminal,
                                         const std::string& program);
};
