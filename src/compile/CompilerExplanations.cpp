/*
 * Turns one classified tcc message into advice in Chinese for a beginner, or an empty string when
 * nothing fits. With the whole file at hand, an error is first checked for a mistake on another
 * line: an if cut short by a semicolon, then a macro whose value ends in one. Next comes
 * full-width punctuation in the named line, and last the table, searched in row order. A match
 * captures views into the message text, and these fill the numbered places of the row's
 * explanation. No state is kept between calls.
 */
#include "compile/CompilerExplanations.h"

#include "compile/SourceChecks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using R = SCompilerExplanationRule;

// Ranked by what beginners' mistakes really produce with tcc; the specific rows first.
constexpr std::array kRules{
    // Full-width punctuation and quotes from a Chinese input method.
    R{"'*' expected (got \"*\")",
      "这里混进了中文（全角）符号“%2”。C 程序里的标点只能用英文（半角）字符：请切换到英文输入法，把这个符号重新输入为“%1”。",
      true},
    R{"'*　*' undeclared",
      "这里有一个全角空格（中文输入法下输入的空格），它看不见，编译器却把它当成了名字的一部分。请删掉这个空格，切换到英文输入法后重新输入。"},
    R{"'*' undeclared",
      "“%1”里有中文字符或中文引号。字符串要用英文双引号 \"...\" 括起来：请切换到英文输入法重新输入引号。",
      true},

    // Punctuation and structure.
    R{"';' expected (got \"*\")",
      "缺少分号“;”。编译器在“%1”前发现了问题，缺少的分号常常在上一行的末尾：每条语句都要以分号结束。"},
    R{"')' expected (got \"and\")",
      "C 语言里“并且”要写成 &&，“或者”写成 ||，“不”写成 !，例如 if (a > 0 && b > 0)。"},
    R{"')' expected (got \"or\")",
      "C 语言里“并且”要写成 &&，“或者”写成 ||，“不”写成 !，例如 if (a > 0 || b > 0)。"},
    R{"')' expected (got \"*\")",
      "编译器在“%1”前需要一个右括号“)”。请数一数这里（和上一行）的左括号和右括号是否一样多，并检查“%1”前面的写法。"},
    R{"',' expected (got \"*\")",
      "缺少逗号“,”。函数的各个参数之间要用逗号隔开，例如 printf(\"%d\", n);"},
    R{"'*' expected (got \"*\")",
      "这里应该是“%1”，编译器却遇到了“%2”。请检查这附近的标点和括号是否完整、是否配对。"},
    R{"identifier expected",
      "这里需要一个名字（变量名或函数名），却遇到了别的符号。请检查类型后面是否忘了写变量名、大括号是否配对，以及 else 前面是否有对应的 if。"},
    R{"declaration expected",
      "函数外面出现了不该有的内容，常见原因是多写了一个右大括号“}”。请检查每个“{”和“}”是否配对。"},
    R{"unexpected end of file in comment",
      "注释“/*”一直没有结束。请在注释的末尾加上“*/”。"},
    R{"unexpected end of file",
      "文件在一条语句或一个代码块的中间结束了，多半是少了右大括号“}”或右括号“)”。请检查它们是否配对。"},
    R{"missing terminating \" character",
      "字符串缺少结尾的双引号。每个字符串都要用一对英文双引号 \"...\" 括起来，而且不能跨行。"},
    R{"missing terminating ' character",
      "字符常量缺少结尾的单引号。一个字符要写成 'a' 这样，用一对英文单引号括起来。"},
    R{"missing #endif",
      "#if 或 #ifdef 没有对应的 #endif。请在条件编译的末尾加上 #endif。"},
    R{"#endif expected",
      "#if 或 #ifdef 没有对应的 #endif。请在条件编译的末尾加上 #endif。"},
    R{"lvalue expected",
      "等号左边必须是一个可以赋值的变量。数组不能用“=”整体赋值（字符串请用 strcpy，数组请逐个元素赋值），常量和 a + b 这样的表达式也不能放在等号左边或用 ++、--。"},
    R{"switch expected",
      "case 和 default 只能写在 switch 语句的大括号里面。"},
    R{"pointer expected",
      "这里需要一个指针，这个值却不是：只有指针才能用“*”取值或用“->”访问成员，只有数组和指针才能用下标 [ ]。结构体变量的成员请用“.”访问。"},
    R{"function pointer expected",
      "这个名字不是函数，却被当作函数调用了（后面跟着“(”）。请检查名字是否写错，数组元素要用方括号 a[i]。"},
    R{"struct or union expected",
      "只有结构体变量才能用“.”访问成员，这个变量却不是结构体。请检查变量的类型和名字。"},
    R{"constant expression expected",
      "这里需要一个常量（例如 case 后面的值、全局数组的大小），不能用变量。case 标号请写成 case 1: 或 case 'a': 这样的常量。"},
    R{"* expected",
      "这里的语法不完整：编译器在这里需要“%1”。请检查这附近的标点和括号。"},

    // Names and declarations.
    R{"'bool' undeclared",
      "要使用 bool、true 和 false，请先在文件开头加上 #include <stdbool.h>。"},
    R{"'true' undeclared",
      "要使用 bool、true 和 false，请先在文件开头加上 #include <stdbool.h>。"},
    R{"'false' undeclared",
      "要使用 bool、true 和 false，请先在文件开头加上 #include <stdbool.h>。"},
    R{"'string' undeclared",
      "C 语言没有 string 类型（那是 C++ 的）。字符串请用字符数组，例如 char s[100] = \"abc\";"},
    R{"'NULL' undeclared",
      "要使用 NULL，请先在文件开头加上 #include <stdio.h> 或 #include <stdlib.h>。"},
    R{"'*' undeclared",
      "“%1”没有声明就被使用了。请检查名字的拼写（大小写也要一致），以及是否在使用之前声明了它，例如 int %1;"},
    R{"redeclaration of '*'",
      "变量“%1”在同一个范围里声明了两次。请删掉其中一个声明，或者给它换一个名字。"},
    R{"incompatible types for redefinition of '*'",
      "“%1”的两次声明类型不一致。请让函数的原型和定义的返回类型、参数完全相同。"},
    R{"redefinition of '*'",
      "“%1”被定义了两次。请删掉重复的定义，或者给其中一个换名字。"},
    R{"field not found: *",
      "结构体里没有名为“%1”的成员。请检查成员名的拼写和结构体的定义。"},
    R{"label '*' used but not defined",
      "goto 要跳到的标号“%1”没有定义。请在要跳到的位置写上“%1:”。"},
    R{"invalid array size",
      "数组的大小必须是大于零的整数。"},
    R{"unknown type size",
      "这个类型的大小未知，结构体可能还没有完整定义。请检查结构体的名字和定义。"},
    R{"declaration of void object",
      "void 表示“没有值”，不能用来声明变量。请给变量一个真正的类型，例如 int。"},
    R{"sizeof applied to an incomplete type",
      "sizeof 的对象还没有完整定义（例如结构体只写了名字）。请检查结构体的名字和定义。"},
    R{"index too large",
      "初始化时给的值比数组的元素多。请把数组改大，或者删掉多余的值。"},
    R{"initializer-string for array is too long",
      "字符串比字符数组长：数组还要放结尾的 '\\0'，所以它的大小至少要比字符数多 1。"},
    R{"cannot use local functions",
      "函数不能定义在另一个函数（例如 main）的里面。请把这个函数移到 main 的外面、前面。"},
    R{"too many basic types",
      "一个声明里写了两个类型名（例如 int int）。请只保留一个。"},

    // Functions and headers.
    R{"implicit declaration of function 'printf'",
      "使用 printf 之前要包含它的头文件：请在文件开头加上 #include <stdio.h>。"},
    R{"implicit declaration of function 'scanf'",
      "使用 scanf 之前要包含它的头文件：请在文件开头加上 #include <stdio.h>。"},
    R{"implicit declaration of function 'puts'",
      "使用 puts 之前要包含它的头文件：请在文件开头加上 #include <stdio.h>。"},
    R{"implicit declaration of function 'getchar'",
      "使用 getchar 之前要包含它的头文件：请在文件开头加上 #include <stdio.h>。"},
    R{"implicit declaration of function 'putchar'",
      "使用 putchar 之前要包含它的头文件：请在文件开头加上 #include <stdio.h>。"},
    R{"implicit declaration of function 'str*'",
      "使用 str%1 之前要包含它的头文件：请在文件开头加上 #include <string.h>。"},
    R{"implicit declaration of function 'malloc'",
      "使用 malloc 之前要包含它的头文件：请在文件开头加上 #include <stdlib.h>。"},
    R{"implicit declaration of function 'rand'",
      "使用 rand 之前要包含它的头文件：请在文件开头加上 #include <stdlib.h>。"},
    R{"implicit declaration of function 'system'",
      "使用 system 之前要包含它的头文件：请在文件开头加上 #include <stdlib.h>。"},
    R{"implicit declaration of function 'sqrt'",
      "使用 sqrt 之前要包含它的头文件：请在文件开头加上 #include <math.h>。"},
    R{"implicit declaration of function 'pow'",
      "使用 pow 之前要包含它的头文件：请在文件开头加上 #include <math.h>。"},
    R{"implicit declaration of function '*'",
      "函数“%1”在使用之前没有声明。请检查名字是否拼写正确；自己写的函数要把定义或原型放在调用它的地方之前，库函数要包含它的头文件。"},
    R{"too few arguments to function",
      "调用函数时给的参数比它需要的少。请对照函数的定义检查参数的个数。"},
    R{"too many arguments to function",
      "调用函数时给的参数比它需要的多。请对照函数的定义检查参数的个数。"},
    R{"function might return no value: '*'",
      "函数“%1”声明了返回类型，却可能走到结尾也没有 return。请在每条出路上都 return 一个值。"},
    R{"void function returns a value",
      "这个函数的返回类型是 void（不返回值），return 后面却写了值。请去掉这个值，或者把返回类型改成 int 等。"},
    R{"'return' with no value",
      "这个函数声明了返回类型，return 后面却没有值。请写上要返回的值，例如 return 0;"},
    R{"include file '*' not found",
      "找不到头文件“%1”。请检查文件名的拼写（例如 stdio.h）；用双引号包含的自己的头文件要和源文件放在同一个文件夹里。"},

    // Types and assignments.
    R{"assignment of read-only location",
      "这个变量是 const（只读）的，不能再给它赋值。需要修改它就去掉 const。"},
    R{"assignment makes pointer from integer without a cast",
      "把一个整数赋给了指针。请检查是否少写了“&”，或者变量的类型是否写错。"},
    R{"assignment makes integer from pointer without a cast",
      "把一个指针（地址）赋给了整数或字符变量。常见原因：字符串 \"a\" 是地址，一个字符要用单引号写成 'a'；数组名也代表地址，请检查是否少写了下标，例如 a[0]。"},
    R{"assignment from incompatible pointer type",
      "等号两边的指针类型不一致，例如把 double 变量的地址交给了 int 指针。请检查变量的类型。"},
    R{"cast between pointer and integer of different size",
      "指针（地址）和整数被混用了。常见原因：把字符串 \"...\" 赋给了 int 或 char 变量（一个字符要写成 'a'）；把地址当成了数值；或者库函数没有包含头文件（例如 malloc 要 #include <stdlib.h>）。"},
    R{"cannot convert 'void' to '*'",
      "这个函数的返回类型是 void，它不返回任何值，所以不能把它的结果当作“%1”使用。"},
    R{"cannot convert '*' to '*'",
      "“%1”类型的值不能转换成“%2”。请检查等号两边或参数的类型是否一致。"},
    R{"invalid operand types for binary operation",
      "这两个值不能做这种运算，例如两个结构体不能直接相加。请对它们的成员分别运算。"},
    R{"cannot use pointers here",
      "指针不能做这种运算（例如两个指针相乘）。要用指针指向的值请写 *p。"},
    R{"invalid operands for binary operation",
      "这两个值不能做这种运算，例如 % 只能用于整数，不能用于 float 或 double。请检查运算符两边的类型。"},

    // Statements.
    R{"cannot break",
      "break 只能写在循环（for、while、do）或 switch 里面。"},
    R{"cannot continue",
      "continue 只能写在循环（for、while、do）里面。"},

    // Numbers and characters.
    R{"stray '*' in program",
      "程序里出现了不该出现的字符 %1：它只能写在字符串或字符常量里面。请检查这一行的引号是不是英文引号。"},
    R{"invalid digit",
      "以 0 开头的整数是八进制数，只能用数字 0 到 7。请去掉开头的 0。"},
    R{"invalid number",
      "这不是一个合法的数字。请检查数字里是否混进了字母，以及变量名是否以数字开头。"},
    R{"unknown escape sequence: *",
      "字符串里的转义序列 %1 不存在。常用的有 \\n（换行）、\\t（制表符）、\\\\（反斜杠）和 \\\"（双引号）。"},
    R{"division by zero in constant",
      "常量表达式里除以了零。"},

    // Linking and files.
    R{"undefined symbol 'main'",
      "程序里没有 main 函数（也许拼错了，例如写成了 mian 或 Main）。每个 C 程序都必须有一个 int main(void) 函数。"},
    R{"undefined symbol '*'",
      "找不到“%1”的定义：它被调用了，却没有在任何地方定义。请检查名字是否拼写正确，以及这个函数是否写了函数体。"},
    R{"'*' defined twice",
      "“%1”被定义了两次。请删掉其中一个，或者给它换一个名字。"},
    R{"could not write '*'",
      "无法写出可执行文件“%1”。请检查文件夹是否可写、磁盘是否已满，以及上次运行的程序是否还没有关闭。"},
    R{"file '*' not found",
      "找不到源文件“%1”，它可能已被移动或删除。请重新保存后再编译。"},
};

// In UTF-8 each byte of a non-ASCII character has its top bit set, so one byte of 0x80 or more is
// enough. The cast matters because plain char may be signed, and such bytes would then compare as
// negative numbers.
bool HasWideCharacter(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Whole-text match of a pattern whose '*' stand for any runs, the captures filled in order.
// Backtracking is bounded by the few stars a row has.
bool Match(std::string_view pattern, std::string_view text, std::vector<std::string_view>& captures)
{
    // Each call deals with the text up to the first star and leaves the rest to a further call.
    // For the pattern '*' expected (got "*") and the text ')' expected (got "x"), the first star
    // takes the closing parenthesis, since the literal after it is found one character on. The
    // nested call captures x, and the last call compares the remaining quote and parenthesis for
    // equality.
    const size_t star = pattern.find('*');
    if (star == std::string_view::npos)
        return pattern == text;
    if (text.substr(0, star) != pattern.substr(0, star))
        return false;
    pattern.remove_prefix(star + 1);
    text.remove_prefix(star);
    // A star at the end of the pattern takes the whole rest, even an empty one.
    if (pattern.empty()) {
        captures.push_back(text);
        return true;
    }
    const size_t nextStar = pattern.find('*');
    // The literal up to the next star must follow the capture. Its occurrences are tried from the
    // nearest on, so a capture is as short as the rest of the pattern allows.
    const std::string_view literal = pattern.substr(0, nextStar);
    const size_t depth = captures.size();
    for (size_t at = text.find(literal); at != std::string_view::npos; at = text.find(literal, at + 1)) {
        // Drops what an earlier candidate captured before it failed, so that capture n still
        // belongs to star n.
        captures.resize(depth);
        captures.push_back(text.substr(0, at));
        if (Match(pattern, text.substr(at), captures))
            return true;
    }
    captures.resize(depth);
    return false;
}

// Copies the explanation and puts capture n where %n stands. Inserted text is not scanned again,
// so a percent sign from the message cannot act as a place. For the row with 'str*' and the
// function strlen, the capture is len and str%1 becomes strlen.
std::string Fill(std::string_view explanation, const std::vector<std::string_view>& captures)
{
    std::string result;
    result.reserve(explanation.size() + 32);
    for (size_t i = 0; i < explanation.size(); ++i) {
        const char c = explanation[i];
        // A percent sign marks a place when a digit from 1 to 9 follows; others stay as they are,
        // which the printf("%d", n) example in the table needs.
        if (c == '%' && i + 1 < explanation.size() && explanation[i + 1] >= '1' &&
            explanation[i + 1] <= '9') {
            // %1 is index 0. A number beyond the captures adds nothing, but its two characters are
            // still left out of the result.
            const size_t n = size_t(explanation[i + 1] - '1');
            if (n < captures.size())
                result += captures[n];
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

std::span<const SCompilerExplanationRule> CompilerExplanationRules() { return kRules; }

int FirstMatchingRule(std::span<const SCompilerExplanationRule> rules, std::string_view text)
{
    std::vector<std::string_view> captures;
    for (size_t i = 0; i < rules.size(); ++i) {
        // Match appends to the list, and a row that matched but was turned down below leaves its
        // captures behind, so the list is emptied for each row.
        captures.clear();
        if (!Match(rules[i].pattern, text, captures))
            continue;
        // A row for full-width input is passed over when its captures are plain ASCII. The text
        // ';' expected (got "}") fits the first row, is turned down here because ; and } are
        // ASCII, and goes on to the later row about the missing semicolon.
        if (rules[i].bNeedsWideCapture && std::none_of(captures.begin(), captures.end(), HasWideCharacter))
            continue;
        return int(i);
    }
    return -1;
}

std::string ExplainWith(std::span<const SCompilerExplanationRule> rules, std::string_view text)
{
    const int row = FirstMatchingRule(rules, text);
    if (row < 0)
        return {};
    // FirstMatchingRule hands back the index alone, so the match is run again for its captures;
    // with the same row and text it succeeds as before.
    std::vector<std::string_view> captures;
    Match(rules[size_t(row)].pattern, text, captures);
    return Fill(rules[size_t(row)].explanation, captures);
}

// Walks the line byte by byte as UTF-8, tracking whether it is inside a literal. The result is a
// view into line, so it is valid just as long as the caller's text.
std::string_view FindWidePunctuation(std::string_view line)
{
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == static_cast<unsigned char>(quote))
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = char(c);
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            return {};
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            const size_t end = line.find("*/", i + 2);
            if (end == std::string_view::npos)
                return {};
            // end + 1 is the closing slash; the loop's own step then moves past it.
            i = end + 1;
        } else if (c >= 0xE2 && c <= 0xEF && i + 2 < line.size()) {
            // The condition above lets in lead bytes of three-byte characters when two more bytes
            // follow. The marks looked for have this length: the full-width semicolon U+FF1B is EF
            // BC 9B and passes the fullWidth test.
            const unsigned char c1 = static_cast<unsigned char>(line[i + 1]);
            const unsigned char c2 = static_cast<unsigned char>(line[i + 2]);
            // U+FF01..U+FF5E full-width forms, U+3000..U+303F CJK punctuation,
            // U+2018..U+201F curly quotes.
            const bool fullWidth = c == 0xEF && ((c1 == 0xBC && c2 >= 0x81) || (c1 == 0xBD && c2 <= 0x9E));
            // The third byte needs no test: trail bytes run from 0x80 to 0xBF, which is exactly
            // U+3000 to U+303F.
            const bool cjkPunctuation = c == 0xE3 && c1 == 0x80;
            const bool curlyQuote = c == 0xE2 && c1 == 0x80 && c2 >= 0x98 && c2 <= 0x9F;
            if (fullWidth || cjkPunctuation || curlyQuote)
                return line.substr(i, 3);
            // Another character, such as a Chinese one in a name, is skipped whole: two bytes here
            // and one by the loop.
            i += 2;
        }
    }
    return {};
}

namespace {

std::string ExplainWideCharacter(std::string_view wide)
{
    // The full-width space gets wording of its own, since quoting an invisible character would
    // show the reader nothing.
    if (wide == "\u3000")
        return "这一行的代码里有全角空格（中文输入法下输入的空格，看不见）。C 程序里只能用英文（半角）空格：请删掉它，切换到英文输入法后重新输入空格。";
    return "这一行的代码里有中文（全角）符号“" + std::string(wide) +
           "”。C 程序里的标点只能用英文（半角）字符：请切换到英文输入法重新输入它。";
}

// An error at an "else" whose if was ended early by a ';': the line with that if, or 0.
int IfEndedBySemicolon(const SCompilerMessage& message, std::span<const std::string> lines)
{
    if (message.line < 1 || message.line > int(lines.size()))
        return 0;
    // tcc names the else's line, or the next one when the else stands alone on its line.
    const auto startsWithElse = [&](int n) {
        bool inComment = false;
        const std::string code = sourcecheck::CodeOf(lines[size_t(n - 1)], inComment);
        std::string_view rest = code;
        // Passes blanks and closing braces, so that } else { is seen as starting with else.
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '}'))
            rest.remove_prefix(1);
        return sourcecheck::UsesName(rest.substr(0, 4), "else");
    };
    int elseLine = message.line;
    if (!startsWithElse(elseLine)) {
        elseLine = message.line - 1;
        if (elseLine < 1 || !startsWithElse(elseLine))
            return 0;
    }
    // The if is a few lines up: its body is a statement or two.
    for (int n = elseLine - 1; n >= 1 && n >= elseLine - 12; --n) {
        // The search goes upwards, so the nearest empty if wins, and it ends after 12 lines. A
        // line whose empty body belongs to a for is passed over.
        bool comment = false;
        if (sourcecheck::EmptyBodyKeyword(sourcecheck::CodeOf(lines[size_t(n - 1)], comment)) == "if")
            return n;
    }
    return 0;
}

} // namespace

std::string ExplainCompilerMessage(const SCompilerMessage& message, std::span<const std::string> lines)
{
    const bool hasLine = message.line >= 1 && message.line <= int(lines.size());
    const std::string_view sourceLine = hasLine ? std::string_view(lines[size_t(message.line - 1)]) : std::string_view();
    if (message.kind == ECompilerMessageKind::Error && hasLine) {
        if (const int ifLine = IfEndedBySemicolon(message, lines))
            return "第 " + std::to_string(ifLine) +
                   " 行的 if (...) 后面多了一个分号“;”：分号结束了 if 语句，所以这里的 else 找不到对应的 if。请删掉那个分号。";
        // Comments and literal contents are blanked, so a macro name inside a string does not
        // count as a use.
        bool inComment = false;
        const std::string code = sourcecheck::CodeOf(sourceLine, inComment);
        for (const sourcecheck::SMacroWithSemicolon& macro : sourcecheck::MacrosEndingInSemicolon(lines)) {
            if (macro.line != message.line && sourcecheck::UsesName(code, macro.name))
                return "宏 " + macro.name + "（第 " + std::to_string(macro.line) +
                       " 行的 #define）的值以分号“;”结尾，用到它的地方就多出了一个分号。#define 不是语句，请删掉它末尾的分号。";
        }
    }
    return ExplainCompilerMessage(message, sourceLine);
}

std::string ExplainCompilerMessage(const SCompilerMessage& message, std::string_view sourceLine)
{
    // A full-width mark is looked for with errors alone, and before the table, so it wins over a
    // row that would match the text. Other kinds go straight to the switch.
    if (message.kind == ECompilerMessageKind::Error) {
        const std::string_view wide = FindWidePunctuation(sourceLine);
        if (!wide.empty())
            return ExplainWideCharacter(wide);
    }
    switch (message.kind) {
    case ECompilerMessageKind::Error:
    case ECompilerMessageKind::Warning:
    case ECompilerMessageKind::Note:
    case ECompilerMessageKind::LinkError:
        return ExplainWith(kRules, message.text);
    // None and IncludedFrom carry no problem text to explain, and the text of an OwnWarning is
    // already advice in Chinese.
    default:
        return {};
    }
}
