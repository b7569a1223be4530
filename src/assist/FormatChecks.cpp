/*
 * Compares the format strings of printf and scanf style calls with their arguments and reports
 * mismatches as warnings. Tokenize cuts the lines into tokens, and Run walks them once:
 * ReadDeclaration records variables in m_vars, and CheckCall splits a call into arguments.
 * ReadFormat then lists the conversions, and CheckArgument compares each with what TypeOf finds
 * for its argument. Because m_vars fills during the walk, a call sees only declarations that stand
 * before it. Tokens and variable names are views into the caller's lines, which must stay alive
 * during the check.
 */
#include "assist/FormatChecks.h"

#include <string>
#include <unordered_map>

namespace {

enum class ETokenKind { Name, Number, String, Char, Punct };

// Literals keep their quotes in text. Lines and columns count from 0, and columns are in bytes.
struct SToken {
    ETokenKind kind;
    std::string_view text;
    int line;
    int column;
};

// Bytes of UTF-8 characters count as name characters: tcc takes Chinese names.
bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

// C tokens of the text, without comments and preprocessor lines.
std::vector<SToken> Tokenize(std::span<const std::string_view> lines)
{
    std::vector<SToken> tokens;
    // These two flags are all that passes from one line to the next; a string literal ends with
    // its line.
    bool inComment = false;
    bool inDirective = false;
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string_view line = lines[l];
        // The flag is read and cleared first, so a directive continues only as long as each of its
        // lines sets it again with a final backslash.
        const bool continued = inDirective;
        inDirective = false;
        size_t i = 0;
        auto skipSpace = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
        };
        // Inside a block comment a leading '#' is plain text, so the directive test is skipped.
        if (!inComment) {
            skipSpace();
            if (continued || (i < line.size() && line[i] == '#')) {
                inDirective = !line.empty() && line.back() == '\\';
                continue;
            }
        }
        while (i < line.size()) {
            const char c = line[i];
            if (inComment) {
                if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                    inComment = false;
                    i += 2;
                } else {
                    ++i;
                }
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '/')
                break;
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                inComment = true;
                i += 2;
                continue;
            }
            const size_t start = i;
            ETokenKind kind = ETokenKind::Punct;
            if (IsNameStart(c)) {
                while (i < line.size() && IsNameChar(line[i]))
                    ++i;
                kind = ETokenKind::Name;
            } else if (c >= '0' && c <= '9') {
                // Letters and dots are taken too, which keeps 0x1F and 1.5f in one token each.
                while (i < line.size() && (IsNameChar(line[i]) || line[i] == '.'))
                    ++i;
                kind = ETokenKind::Number;
            } else if (c == '"' || c == '\'') {
                ++i;
                while (i < line.size() && line[i] != c) {
                    // A backslash takes the next byte with it, so an escaped quote does not close
                    // the literal.
                    if (line[i] == '\\')
                        ++i;
                    ++i;
                }
                i = std::min(i + 1, line.size());
                kind = c == '"' ? ETokenKind::String : ETokenKind::Char;
            } else if (c == '-' && i + 1 < line.size() && line[i + 1] == '>') {
                // The arrow is the one operator kept whole. Others come out a byte at a time, so
                // && is two & tokens.
                i += 2;
            } else {
                ++i;
            }
            tokens.push_back({kind, line.substr(start, i - start), int(l), int(start)});
        }
    }
    return tokens;
}

// Coarse on purpose of comparison with conversions: long, short and unsigned count as Int, String
// is a char pointer or a string literal, and Pointer is what other pointers become.
enum class EType { Unknown, Int, Char, Float, Double, String, Pointer };

struct SVariable {
    EType type = EType::Unknown;  // the element type for arrays
    bool bArray = false;
};

const char* TypeName(EType type)
{
    switch (type) {
    case EType::Int: return "int";
    case EType::Char: return "char";
    case EType::Float: return "float";
    case EType::Double: return "double";
    case EType::String: return "字符串";
    case EType::Pointer: return "指针";
    default: return "";
    }
}

bool IsBasicTypeWord(std::string_view w)
{
    return w == "int" || w == "char" || w == "float" || w == "double" || w == "long" || w == "short" ||
           w == "unsigned" || w == "signed" || w == "const";
}

// Declarations like "double x, *p, a[10] = {0};": the names and their types. The last
// declaration of a name before the call wins, which is right for the short programs this
// is for and never worse than not knowing.
void ReadDeclaration(const std::vector<SToken>& tokens, size_t& i, std::unordered_map<std::string_view, SVariable>& vars)
{
    // Int is the starting value and only char, float and double change it, so plain unsigned gives
    // Int while long double gives Double.
    EType base = EType::Int;
    bool sawType = false;
    while (i < tokens.size() && tokens[i].kind == ETokenKind::Name && IsBasicTypeWord(tokens[i].text)) {
        const std::string_view w = tokens[i].text;
        if (w == "char") base = EType::Char;
        else if (w == "float") base = EType::Float;
        else if (w == "double") base = EType::Double;
        sawType = true;
        ++i;
    }
    if (!sawType)
        return;
    // One pass per declarator; the base type stays the same while the stars are counted anew for
    // each name.
    for (;;) {
        int pointers = 0;
        while (i < tokens.size() && tokens[i].text == "*") {
            ++pointers;
            ++i;
        }
        if (i >= tokens.size() || tokens[i].kind != ETokenKind::Name)
            return;
        const std::string_view name = tokens[i].text;
        ++i;
        if (i < tokens.size() && tokens[i].text == "(")
            return; // a function
        // One star on char makes a String, as in char *s; char **v and int *p become Pointer.
        SVariable var{pointers ? EType::Pointer : base, false};
        if (pointers == 1 && base == EType::Char)
            var.type = EType::String;
        // The loop repeats for further dimensions. The sizes are skipped, since only the fact that
        // it is an array is used.
        while (i < tokens.size() && tokens[i].text == "[") {
            var.bArray = true;
            while (i < tokens.size() && tokens[i].text != "]")
                ++i;
            ++i;
        }
        // There are no scopes: a name declared again, even in another function, replaces the
        // earlier entry.
        vars[name] = var;
        // Skip an initialiser up to the next comma or end at this level.
        int depth = 0;
        // Depth tells separators from commas inside brackets. In "int a[2] = {1, 2}, b;" the comma
        // after 1 is at depth 1 and skipped, and the one after the brace leads on to b.
        while (i < tokens.size()) {
            const std::string_view t = tokens[i].text;
            if (t == "(" || t == "{" || t == "[")
                ++depth;
            else if (t == ")" || t == "}" || t == "]") {
                // A closing bracket at depth 0 belongs to something around the declaration, such
                // as a parameter list, so the declaration ends there.
                if (depth == 0)
                    return;
                --depth;
            } else if (depth == 0 && (t == "," || t == ";"))
                break;
            ++i;
        }
        if (i >= tokens.size() || tokens[i].text != ",")
            return;
        ++i;
    }
}

struct SArgument {
    size_t first = 0;
    size_t last = 0; // inclusive
};

// For "%5.2lf" conversion is 'f' and length is "l". A '*' in conversion stands for a width or
// precision that takes an argument of its own.
struct SConversion {
    char conversion;
    std::string length;
    std::string text;    // "%5.2lf"
    int line;
    int column;
};

// The conversions of a format literal, each with its place in the source.
// In scanf, a '*' after '%' means "read but do not store": no argument.
std::vector<SConversion> ReadFormat(const std::vector<SToken>& tokens, size_t first, size_t last, bool scan)
{
    std::vector<SConversion> conversions;
    for (size_t t = first; t <= last; ++t) {
        const std::string_view raw = tokens[t].text;
        // The bounds leave out the opening and closing quotes that the token still carries.
        for (size_t i = 1; i + 1 < raw.size(); ++i) {
            if (raw[i] == '\\') {
                // Escapes are passed over as two source bytes, which keeps columns tied to the
                // source and not to the string's value.
                ++i;
                continue;
            }
            if (raw[i] != '%')
                continue;
            const size_t start = i++;
            // "%%" prints a percent sign and takes no argument; the loop's increment moves past
            // the second one.
            if (i < raw.size() && raw[i] == '%')
                continue;
            bool suppressed = false;
            while (i < raw.size() && std::string_view("-+ #0").find(raw[i]) != std::string_view::npos)
                ++i;
            if (scan && i < raw.size() && raw[i] == '*') {
                suppressed = true;
                ++i;
            } else if (i < raw.size() && raw[i] == '*') {
                // The star's argument comes before the value's, so it is pushed first: "%*d" gives
                // '*' and then 'd', matching the arguments w, n in order.
                conversions.push_back({'*', "", "*", tokens[t].line, tokens[t].column + int(i)});
                ++i;
            }
            while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9')
                ++i;
            if (i < raw.size() && raw[i] == '.') {
                ++i;
                if (i < raw.size() && raw[i] == '*') {
                    conversions.push_back({'*', "", "*", tokens[t].line, tokens[t].column + int(i)});
                    ++i;
                }
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9')
                    ++i;
            }
            std::string length;
            while (i < raw.size() && std::string_view("hlLqjzt").find(raw[i]) != std::string_view::npos)
                length += raw[i++];
            // Only the closing quote is left, so there is no conversion letter. In "50%" the
            // percent sign is the last byte of the string, and nothing is pushed for it.
            if (i + 1 >= raw.size())
                break;
            if (raw[i] == '[') {
                // A scan set runs to its closing bracket, so the characters listed in it are not
                // read as conversions.
                while (i + 1 < raw.size() && raw[i] != ']')
                    ++i;
                if (!suppressed)
                    conversions.push_back({'[', length, std::string(raw.substr(start, i + 1 - start)), tokens[t].line,
                                       tokens[t].column + int(start)});
                continue;
            }
            // A suppressed conversion is parsed like the rest but left out of the list, so it does
            // not use up an argument in the pairing.
            if (!suppressed)
                conversions.push_back({raw[i], length, std::string(raw.substr(start, i + 1 - start)), tokens[t].line,
                                   tokens[t].column + int(start)});
        }
    }
    return conversions;
}

class CFormatChecker {
public:
    explicit CFormatChecker(std::span<const std::string_view> lines) : m_tokens(Tokenize(lines)) {}

    std::vector<SAssistMark> Run()
    {
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            const SToken& token = m_tokens[i];
            if (token.kind != ETokenKind::Name)
                continue;
            // The bracket and comma let for headers and parameter lists count as declarations. A
            // cast such as (double)x also gets in, but ReadDeclaration finds no name after the
            // type and records nothing.
            const bool atStatementStart = i == 0 || m_tokens[i - 1].text == ";" || m_tokens[i - 1].text == "{" ||
                                          m_tokens[i - 1].text == "}" || m_tokens[i - 1].text == "(" ||
                                          m_tokens[i - 1].text == ",";
            if (atStatementStart && IsBasicTypeWord(token.text)) {
                // ReadDeclaration advances the copy, not i. The walk then goes through the same
                // tokens again, so a call inside an initialiser, as in int n = scanf("%d", &a), is
                // still checked.
                size_t j = i;
                ReadDeclaration(m_tokens, j, m_vars);
                continue;
            }
            if (i + 1 < m_tokens.size() && m_tokens[i + 1].text == "(")
                CheckCall(i);
        }
        // The marks are moved out, so a checker is good for one run.
        return std::move(m_marks);
    }

private:
    void CheckCall(size_t nameIndex)
    {
        const std::string_view name = m_tokens[nameIndex].text;
        int formatArg = -1;
        bool scan = false;
        // The index is the format's place among the arguments: fprintf has a stream before it,
        // snprintf a buffer and a size. A name not listed leaves -1 and is passed over.
        if (name == "printf") formatArg = 0;
        else if (name == "fprintf" || name == "sprintf") formatArg = 1;
        else if (name == "snprintf") formatArg = 2;
        else if (name == "scanf") formatArg = 0, scan = true;
        else if (name == "fscanf" || name == "sscanf") formatArg = 1, scan = true;
        if (formatArg < 0)
            return;
        std::vector<SArgument> args;
        int depth = 0;
        // Two tokens on from the name is the first one after the opening bracket.
        size_t start = nameIndex + 2;
        size_t i = start;
        for (; i < m_tokens.size(); ++i) {
            const std::string_view t = m_tokens[i].text;
            if (t == ";")
                return; // unbalanced: tcc will say so
            // Depth keeps nested commas out of the split: printf("%d %d", f(a, b), c) has three
            // arguments, because the comma between a and b is at depth 1.
            if (t == "(" || t == "[" || t == "{") {
                ++depth;
            } else if (t == ")" || t == "]" || t == "}") {
                if (depth == 0)
                    break;
                --depth;
            } else if (t == "," && depth == 0) {
                // A comma with nothing before it means an empty argument, and the call is left
                // unchecked.
                if (i == start)
                    return;
                args.push_back({start, i - 1});
                start = i + 1;
            }
        }
        if (i >= m_tokens.size())
            return;
        // Nothing is added when the closing bracket follows the opening one directly, so a call
        // without arguments leaves the list empty.
        if (i > start)
            args.push_back({start, i - 1});
        if (int(args.size()) <= formatArg)
            return;
        const SArgument format = args[size_t(formatArg)];
        // Adjacent literals are one string to C, so the format may span several String tokens. A
        // variable or macro name among them ends the check.
        for (size_t t = format.first; t <= format.last; ++t)
            if (m_tokens[t].kind != ETokenKind::String)
                return; // a format that is not a literal is not ours to judge
        const std::vector<SConversion> conversions = ReadFormat(m_tokens, format.first, format.last, scan);
        // Arguments after the format. For fprintf(stderr, "%d %d", x) that is 3 - 1 - 1 = 1
        // against two conversions, so the call is marked below. The size test above keeps this
        // from wrapping below zero.
        const size_t given = args.size() - size_t(formatArg) - 1;
        // Pairing stops at the shorter of the two lists, and surplus arguments get no mark.
        for (size_t c = 0; c < conversions.size() && c < given; ++c)
            CheckArgument(conversions[c], args[size_t(formatArg) + 1 + c], scan, name);
        if (conversions.size() > given) {
            const SToken& first = m_tokens[format.first];
            const SToken& last = m_tokens[format.last];
            // A mark covers one line only, so when the literals of the format are spread over
            // several, it ends with the first literal.
            Mark(first.line, first.column, last.line == first.line ? last.column + int(last.text.size()) : first.column + int(first.text.size()),
                 "too few arguments for format",
                 "格式字符串里有 " + std::to_string(conversions.size()) + " 个格式符，后面却只给了 " +
                     std::to_string(given) + " 个参数：每个格式符都需要一个对应的参数。");
        }
    }

    // The argument's type when it is a known variable, an element of a known array, an
    // address of one, a literal, or a division of two integers.
    struct SArgType {
        EType type = EType::Unknown;
        bool bAddress = false;   // written with '&'
        bool bArray = false;     // an array name
        bool bIntDivision = false;
        std::string_view name;
    };

    // Decides by shape: a single token, name[...], or three tokens with a '/' between. A shape it
    // does not handle, or a name not in m_vars, stays Unknown, and CheckArgument then says
    // nothing.
    SArgType TypeOf(const SArgument& arg) const
    {
        SArgType result;
        size_t first = arg.first;
        // The '&' is taken off and remembered, so &x gets the type of x with bAddress set.
        if (m_tokens[first].text == "&") {
            result.bAddress = true;
            ++first;
        }
        if (first > arg.last)
            return result;
        const SToken& token = m_tokens[first];
        const size_t count = arg.last - first + 1;
        if (count == 1) {
            if (token.kind == ETokenKind::Number) {
                // e is also a hexadecimal digit, hence the prefix test: 1e3 is a Double, 0x1e an
                // Int.
                const bool isFloat = token.text.find_first_of(".eE") != std::string_view::npos &&
                                     token.text.substr(0, 2) != "0x" && token.text.substr(0, 2) != "0X";
                result.type = isFloat ? EType::Double : EType::Int;
            } else if (token.kind == ETokenKind::Char) {
                // In C a character constant such as 'a' has type int.
                result.type = EType::Int;
            } else if (token.kind == ETokenKind::String) {
                result.type = EType::String;
            } else if (token.kind == ETokenKind::Name) {
                const auto found = m_vars.find(token.text);
                if (found != m_vars.end()) {
                    result.type = found->second.type;
                    result.bArray = found->second.bArray;
                    // name is set for known variables and array elements only. The scanf check
                    // relies on this to tell them from literals.
                    result.name = token.text;
                }
            }
            return result;
        }
        // name[index]: an element.
        if (token.kind == ETokenKind::Name && m_tokens[first + 1].text == "[" && m_tokens[arg.last].text == "]") {
            // The result is the element type, and bArray stays false because an element is a plain
            // value. Indexing a name that was not declared as an array leaves the type Unknown.
            const auto found = m_vars.find(token.text);
            if (found != m_vars.end() && found->second.bArray) {
                result.type = found->second.type;
                result.name = token.text;
            }
            return result;
        }
        // a / b with two integers.
        if (count == 3 && !result.bAddress && m_tokens[first + 1].text == "/") {
            // Each side is judged as a single token, so 7 / 2 counts as an integer division. If
            // either side is not a plain Int, the type stays Unknown.
            const SArgType left = TypeOf({first, first});
            const SArgType right = TypeOf({first + 2, first + 2});
            if (left.type == EType::Int && right.type == EType::Int && !left.bArray && !right.bArray) {
                result.type = EType::Int;
                result.bIntDivision = true;
            }
        }
        return result;
    }

    void CheckArgument(const SConversion& conv, const SArgument& arg, bool scan, std::string_view function)
    {
        const SArgType type = TypeOf(arg);
        // No type means no judgement, which keeps expressions that TypeOf cannot read from causing
        // false warnings.
        if (type.type == EType::Unknown)
            return;
        const std::string name = type.name.empty() ? std::string("这个参数") : std::string(type.name);
        // c is among the integer conversions, because printf takes its character as an int.
        const bool integerConv = std::string_view("dicxXou").find(conv.conversion) != std::string_view::npos;
        const bool floatConv = std::string_view("feEgGaA").find(conv.conversion) != std::string_view::npos;
        const SToken& first = m_tokens[arg.first];
        const SToken& last = m_tokens[arg.last];
        const int end = last.line == first.line ? last.column + int(last.text.size()) : first.column + int(first.text.size());
        auto mark = [&](std::string message, std::string explanation) {
            Mark(first.line, first.column, end, std::move(message), std::move(explanation));
        };
        if (!scan) {
            // Printing an address or an array is not judged; a char array with %s is the ordinary
            // case.
            if (type.bAddress || type.bArray)
                return;
            // String and Pointer fall in neither group, so such arguments pass the tests below
            // unmarked.
            const bool isFloat = type.type == EType::Double || type.type == EType::Float;
            const bool isInteger = type.type == EType::Int || type.type == EType::Char;
            if (integerConv && isFloat) {
                mark("format '" + conv.text + "' expects an integer",
                     "格式符 " + conv.text + " 要输出整数，" + name + " 却是 " + TypeName(type.type) +
                         "，会打印出错误的数字：浮点数请用 %f。");
            } else if (floatConv && isInteger) {
                // With int a and b, printf("%f", a / b) gets its own explanation, because the
                // fraction is already lost before printing and changing the conversion would not
                // bring it back.
                if (type.bIntDivision)
                    mark("integer division printed with '" + conv.text + "'",
                         "两个整数相除的结果仍是整数（小数部分被舍去），而 " + conv.text +
                             " 要输出浮点数：请写成 (double)a / b 这样的形式。");
                else
                    mark("format '" + conv.text + "' expects a floating-point number",
                         "格式符 " + conv.text + " 要输出浮点数，" + name + " 却是 " + TypeName(type.type) +
                             "，会打印出错误的数字：整数请用 %d，或写成 (double)" + name + "。");
            } else if (conv.conversion == 's' && (isFloat || isInteger)) {
                mark("format '%s' expects a string",
                     "格式符 %s 要输出字符串，" + name + " 却是 " + TypeName(type.type) + "：请换用对应的格式符。");
            }
            return;
        }
        // scanf and its relatives want addresses.
        const bool isString = type.type == EType::String || (type.bArray && type.type == EType::Char);
        // Pointers, strings and array names already are addresses, and the name test leaves
        // literals out. What remains is a plain variable or an element, as in scanf("%d", n).
        if (!type.bAddress && !type.bArray && !type.name.empty() && type.type != EType::Pointer &&
            type.type != EType::String) {
            mark(std::string(function) + " argument without '&'",
                 std::string(function) + " 要把读到的值存进变量，需要变量的地址：请写成 &" + name + "。");
            return;
        }
        // From here on the argument is an address written with '&', of something other than an
        // array or a string.
        if (!type.bAddress || type.bArray || isString)
            return;
        // scanf stores through the address, so the conversion must fit the variable exactly.
        // printf is more lenient, since a float argument is promoted to double.
        if (integerConv && (type.type == EType::Double || type.type == EType::Float)) {
            mark("format '" + conv.text + "' reads an integer",
                 "格式符 " + conv.text + " 读入的是整数，" + name + " 却是 " + TypeName(type.type) + "：请用 " +
                     (type.type == EType::Double ? "%lf" : "%f") + "。");
        } else if (floatConv && type.type == EType::Double && conv.length != "l") {
            // Any length but "l" ends up here for a double, so both %f and %Lf are marked with &x.
            mark("format '" + conv.text + "' reads a float",
                 "double 变量要用 %lf 读入，" + conv.text + " 是给 float 用的，" + name + " 会得到错误的值。");
        } else if (floatConv && type.type == EType::Float && conv.length == "l") {
            mark("format '" + conv.text + "' reads a double",
                 "float 变量要用 %f 读入，" + conv.text + " 是给 double 用的。");
        } else if (floatConv && (type.type == EType::Int || type.type == EType::Char)) {
            mark("format '" + conv.text + "' reads a floating-point number",
                 "格式符 " + conv.text + " 读入的是浮点数，" + name + " 却是 " + TypeName(type.type) + "：请用 %d。");
        }
    }

    void Mark(int line, int begin, int end, std::string message, std::string explanation)
    {
        // All marks pass through here, so they share the Warning severity.
        m_marks.push_back({line, begin, end, EMarkSeverity::Warning, std::move(message), std::move(explanation)});
    }

    std::vector<SToken> m_tokens;
    // The keys are views into the source lines and stay valid as long as those do.
    std::unordered_map<std::string_view, SVariable> m_vars;
    std::vector<SAssistMark> m_marks;
};

} // namespace

std::vector<SAssistMark> CheckFormatCalls(std::span<const std::string_view> lines)
{
    // A new checker per call starts with no variables, so nothing carries over from an earlier
    // text.
    return CFormatChecker(lines).Run();
}
