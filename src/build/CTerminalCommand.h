#pragma once

#include <string>
#include <string_view>
#include <vector>

// The terminal a program runs in, so that a console program's output can be read. The
// command is built as an argument list: the program's path is an argument of a constant
// script, never part of a command text, so no file name can change what runs.
class CTerminalCommand {
public:
    // Run by sh inside the terminal with the program as $1: runs it, shows its exit status
    // and keeps the window open until the user presses Enter.
    static const char* const kWaitScript;

    // Splits a command line into words: blanks separate, '...' and "..." group, a backslash
    // outside '...' takes the next character as it is. Nothing is expanded.
    static std::vector<std::string> SplitWords(std::string_view commandLine);

    // The terminals to try, in order, each as its words with the program resolved to a path:
    // the user's setting, then x-terminal-emulator -e, then xterm -e. Those that are not
    // installed are left out.
    // True when the program is xterm under one of its names, after following links; xterm
    // then needs to be asked for fonts that hold Chinese.
    static bool IsXterm(const std::string& program);

    static std::vector<std::vector<std::string>> Candidates(std::string_view setting,
                                                            std::string_view searchPath);

    // terminal + sh -c kWaitScript sh program: the full argument list, program first.
    static std::vector<std::string> Wrap(const std::vector<std::string>& terminal,
                                         const std::string& program);
};
