/*
 * Builds the argument lists that open a terminal around a program. Candidates splits the user's
 * setting into words, has CExecutableSearch resolve the first one to a path, and puts two built-in
 * terminals after it; Wrap then appends the shell script and the program to one such list. The
 * functions are static and keep no state between calls.
 */
#include "build/CTerminalCommand.h"

#include "build/CExecutableSearch.h"

#include <filesystem>

// The status is saved before printf runs, since printf would replace $? with its own.
const char* const CTerminalCommand::kWaitScript =
    "\"$1\"; status=$?; "
    "printf '\\n程序已结束，退出代码 %d。按回车键关闭窗口。' \"$status\"; "
    "read -r reply";

std::vector<std::string> CTerminalCommand::SplitWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Tested before the backslash branch, so a backslash between single quotes stays an
        // ordinary character.
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (quote == '"') {
            if (c == '"')
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Set at the opening quote, so that "" yields an empty word instead of vanishing.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

bool CTerminalCommand::IsXterm(const std::string& program)
{
    if (program.empty())
        return false;
    std::error_code ec;
    // Resolves the whole chain of links, so the name compared below is the real program's; a
    // missing file sets ec and counts as not xterm.
    const std::filesystem::path target = std::filesystem::canonical(program, ec);
    if (ec)
        return false;
    const std::string name = target.filename().string();
    return name == "xterm" || name == "lxterm" || name == "uxterm";
}

std::vector<std::vector<std::string>> CTerminalCommand::Candidates(std::string_view setting,
                                                                   std::string_view searchPath)
{
    std::vector<std::vector<std::string>> found;
    auto consider = [&](std::vector<std::string> words) {
        if (words.empty())
            return;
        std::string program = CExecutableSearch::FindOnPath(words.front(), searchPath);
        if (program.empty())
            return;
        words.front() = std::move(program);
        found.push_back(std::move(words));
    };
    consider(SplitWords(setting));
    // xterm's default bitmap font has no Chinese glyphs, and our messages are Chinese; the
    // system's default terminal is often xterm under another name.
    const std::vector<std::string> xtermFonts = {"-fa", "Monospace", "-fd",
                                                 "Noto Sans Mono CJK SC", "-fs", "11"};
    std::vector<std::string> systemDefault = {"x-terminal-emulator"};
    // When nothing is found the path is empty and IsXterm says false; consider then drops the
    // entry.
    if (IsXterm(CExecutableSearch::FindOnPath("x-terminal-emulator", searchPath)))
        systemDefault.insert(systemDefault.end(), xtermFonts.begin(), xtermFonts.end());
    // Must follow the font options: xterm takes everything after -e as the command, which is what
    // Wrap appends.
    systemDefault.push_back("-e");
    consider(systemDefault);
    std::vector<std::string> xterm = {"xterm"};
    xterm.insert(xterm.end(), xtermFonts.begin(), xtermFonts.end());
    xterm.push_back("-e");
    consider(xterm);
    return found;
}

std::vector<std::string> CTerminalCommand::Wrap(const std::vector<std::string>& terminal,
                                                const std::string& program)
{
    std::vector<std::string> argv = terminal;
    // The second "sh" becomes $0 of the script, which makes program $1.
    argv.insert(argv.end(), {"sh", "-c", kWaitScript, "sh", program});
    return argv;
}
