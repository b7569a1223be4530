/*
 * Prepares what is needed to run a program in the user's terminal with readable UTF-8 text.
 * UserTerminal turns the setting into words with a resolved program, and Wrap adds the shell
 * script and the program to them. Separately, Utf8Locale picks a locale to impose on the program,
 * asking a lookup function such as InstalledCodeset what each name really provides.
 */
#include "compile/CTerminalCommand.h"

#include "compile/CExecutableSearch.h"

#include <cctype>
#include <clocale>
#include <langinfo.h>
#include <locale.h>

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
        if (quote == '\'') {
            // Only the closing quote is special here. Between double quotes the branch below still
            // applies, so "a\"b" gives a"b.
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
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            // The move leaves word in an unspecified state; clearing it makes the next word start
            // empty.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Takes the word that ends with the line; an unclosed quote runs up to here as well.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::vector<std::string> CTerminalCommand::UserTerminal(std::string_view setting, std::string_view searchPath)
{
    std::vector<std::string> words = SplitWords(setting);
    if (words.empty())
        return {};
    std::string program = CExecutableSearch::FindOnPath(words.front(), searchPath);
    // A setting whose program is not found gives the same empty list as no setting, so the caller
    // needs one test for both.
    if (program.empty())
        return {};
    words.front() = std::move(program);
    return words;
}

std::vector<std::string> CTerminalCommand::Wrap(const std::vector<std::string>& terminal,
                                                const std::string& program)
{
    std::vector<std::string> argv = terminal;
    argv.insert(argv.end(), {"sh", "-c", kWaitScript, "sh", program});
    return argv;
}

std::string CTerminalCommand::InstalledCodeset(const std::string& locale)
{
    // Builds a separate locale object, leaving the process's own locale alone; it is null when the
    // named locale is not installed.
    locale_t loc = newlocale(LC_CTYPE_MASK, locale.c_str(), locale_t(nullptr));
    if (!loc)
        return {};
    // Copied into a string before freelocale, because the returned text may belong to the locale
    // object.
    const std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
}

std::string CTerminalCommand::Utf8Locale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang,
                                         const std::function<std::string(const std::string&)>& codesetOf)
{
    // The C library's order of precedence, in which an empty variable counts as unset.
    std::string user(!lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : !lang.empty() ? lang : "C");
    const auto isUtf8 = [&](const std::string& name) {
        std::string codeset = codesetOf(name);
        // toupper is undefined for negative values, hence the cast to unsigned char.
        for (char& c : codeset)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return codeset == "UTF-8" || codeset == "UTF8";
    };
    // Empty tells the caller to override nothing, as it does when no candidate is installed.
    if (isUtf8(user))
        return {};
    // "zh_CN.GB18030@x" -> "zh_CN.UTF-8", then the one every C library has.
    const std::string language = user.substr(0, user.find_first_of(".@"));
    // A plain "C" or "POSIX" has no language to keep, so only C.UTF-8 is tried for it.
    std::vector<std::string> candidates;
    if (!language.empty() && language != "C" && language != "POSIX")
        candidates.push_back(language + ".UTF-8");
    candidates.push_back("C.UTF-8");
    // A name that is not installed yields an empty codeset from InstalledCodeset and is passed
    // over.
    for (const std::string& candidate : candidates)
        if (isUtf8(candidate))
            return candidate;
    return {};
}
