/*
 * Reads JSON text by recursive descent into a tree of SJsonValue. Parse clears the result and runs
 * a CParser, whose ParseValue picks a method by the first character; objects and arrays call it
 * again for what they hold. The methods share m_pos, which moves forward over m_text and after a
 * success stands just past what was read. The first failure stores its reason in m_error and
 * returns false up through the callers, and ParseDocument puts the byte position in front of it.
 */
#include "judge/Json.h"

#include "platform/AppendUtf8.h"

#include <cmath>
#include <cstdlib>

// Searches from the front, so of two members with the same name the first wins. The pointer leads
// into members and is good only until that vector changes or the value goes away.
const SJsonValue* SJsonValue::Find(std::string_view key) const
{
    if (kind != EKind::Object)
        return nullptr;
    for (const auto& [name, value] : members)
        if (name == key)
            return &value;
    return nullptr;
}

namespace json {

namespace {

// Serves one document, since neither m_pos nor m_error is ever reset. It holds a view, so the text
// must outlive it.
class CParser {
public:
    CParser(std::string_view text, int maxDepth) : m_text(text), m_maxDepth(maxDepth) {}

    bool ParseDocument(SJsonValue& value, std::string& error)
    {
        SkipSpace();
        bool ok = ParseValue(value, 0);
        SkipSpace();
        // One value must fill the whole text: "1 2" fails here with m_pos at the 2.
        if (ok && m_pos != m_text.size())
            ok = Fail("值后面还有多余的内容");
        if (!ok) {
            // m_pos counts from 0, the message from 1.
            error = "第 " + std::to_string(m_pos + 1) + " 个字节：" + m_error;
            return false;
        }
        return true;
    }

private:
    bool Fail(const char* why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }
    void SkipSpace()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    bool Literal(std::string_view word)
    {
        // Near the end of the text substr returns a shorter piece, so "tru" just compares unequal.
        // What follows the word is left to the caller: "truex" fails there, at the x.
        if (m_text.substr(m_pos, word.size()) != word)
            return Fail("无法识别的值");
        m_pos += word.size();
        return true;
    }

    bool ParseValue(SJsonValue& value, int depth)
    {
        // The outermost value has depth 0, so a limit of 32 allows 33 values inside one another
        // and refuses the next. This bounds the recursion and with it the stack.
        if (depth > m_maxDepth)
            return Fail("嵌套太深");
        if (m_pos >= m_text.size())
            return Fail("内容不完整");
        switch (m_text[m_pos]) {
        case '{': return ParseObject(value, depth);
        case '[': return ParseArray(value, depth);
        case '"': value.kind = SJsonValue::EKind::String; return ParseString(value.string);
        case 't': value.kind = SJsonValue::EKind::Bool; value.boolean = true; return Literal("true");
        case 'f': value.kind = SJsonValue::EKind::Bool; value.boolean = false; return Literal("false");
        case 'n': value.kind = SJsonValue::EKind::Null; return Literal("null");
        // Any other character ends up here too, and is reported as an unknown value when no digit
        // is found.
        default: return ParseNumber(value);
        }
    }

    bool ParseObject(SJsonValue& value, int depth)
    {
        value.kind = SJsonValue::EKind::Object;
        ++m_pos;
        SkipSpace();
        // The empty object needs its own exit because the loop demands a name each time round. For
        // the same reason a comma right before the closing brace is an error.
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                return Fail("这里应该是用引号括起的名字");
            std::string key;
            if (!ParseString(key))
                return false;
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':')
                return Fail("名字后面应该是冒号");
            ++m_pos;
            SkipSpace();
            // A fresh value for each member, moved into the list only once it is complete.
            // Repeated names are all kept, in their order.
            SJsonValue member;
            if (!ParseValue(member, depth + 1))
                return false;
            value.members.emplace_back(std::move(key), std::move(member));
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            return Fail("这里应该是逗号或 }");
        }
    }

    bool ParseArray(SJsonValue& value, int depth)
    {
        value.kind = SJsonValue::EKind::Array;
        ++m_pos;
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        // A value must follow each comma: in "[1,]" the "]" goes to ParseNumber, which finds no
        // digit and fails.
        for (;;) {
            SkipSpace();
            SJsonValue item;
            if (!ParseValue(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            return Fail("这里应该是逗号或 ]");
        }
    }

    bool Hex4(unsigned& code)
    {
        // Checking the length once lets the loop read four characters without further tests. The
        // digits come highest first, so "00e9" gives 0xE9.
        if (m_pos + 4 > m_text.size())
            return Fail("\\u 后面应该有四位十六进制数");
        code = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_text[m_pos++];
            code <<= 4;
            if (c >= '0' && c <= '9') code |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') code |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') code |= unsigned(c - 'A' + 10);
            else return Fail("\\u 后面应该有四位十六进制数");
        }
        return true;
    }

    // Checks one raw UTF-8 sequence at m_pos and copies it.
    bool CopyUtf8(std::string& out)
    {
        const unsigned char lead = static_cast<unsigned char>(m_text[m_pos]);
        int length = 0;
        unsigned code = 0;
        // The bytes left out cannot start a sequence: 0x80 to 0xBF are continuation bytes, 0xC0
        // and 0xC1 would spell ASCII in two bytes, and 0xF5 and up would pass 0x10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; }
        else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; }
        else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; }
        else return Fail("文字不是 UTF-8");
        if (m_pos + std::size_t(length) > m_text.size())
            return Fail("文字不是 UTF-8");
        for (int k = 1; k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(m_text[m_pos + std::size_t(k)]);
            if ((c & 0xC0) != 0x80)
                return Fail("文字不是 UTF-8");
            code = (code << 6) | (c & 0x3F);
        }
        // A permitted lead can still give a forbidden code: E0 80 80 gives 0, which is overlong,
        // ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000.
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return Fail("文字不是 UTF-8");
        out.append(m_text.substr(m_pos, std::size_t(length)));
        m_pos += std::size_t(length);
        return true;
    }

    // Must be called with m_pos on the opening quote. It appends to out, so out should be empty;
    // after a failure it holds what was read so far.
    bool ParseString(std::string& out)
    {
        ++m_pos; // the opening quote
        for (;;) {
            if (m_pos >= m_text.size())
                return Fail("字符串没有结束");
            const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return Fail("字符串中有控制字符");
            // CopyUtf8 moves m_pos itself, so this branch must come before the step over a single
            // byte below.
            if (c >= 0x80) {
                if (!CopyUtf8(out))
                    return false;
                continue;
            }
            ++m_pos;
            if (c != '\\') {
                out += char(c);
                continue;
            }
            if (m_pos >= m_text.size())
                return Fail("字符串没有结束");
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                if (!Hex4(code))
                    return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    unsigned low = 0;
                    if (m_text.substr(m_pos, 2) != "\\u")
                        return Fail("代理对不完整");
                    m_pos += 2;
                    if (!Hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Fail("代理对不完整");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    return Fail("代理对不完整");
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                return Fail("无效的转义");
            }
        }
    }

    bool ParseNumber(SJsonValue& value)
    {
        // The grammar is checked by hand because strtod accepts more than JSON does, such as
        // "0x10", "inf" or a leading "+".
        const std::size_t start = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        const auto digits = [this] {
            const std::size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos - from;
        };
        const std::size_t intStart = m_pos;
        const std::size_t intDigits = digits();
        if (intDigits == 0)
            return Fail("无法识别的值");
        // A single 0 is allowed, as in "0.5". intStart lies behind the sign, so "-01" is refused
        // just like "01".
        if (intDigits > 1 && m_text[intStart] == '0')
            return Fail("数字不能以 0 开头");
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (digits() == 0)
                return Fail("小数点后面应该有数字");
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (digits() == 0)
                return Fail("指数应该有数字");
        }
        // strtod needs a terminating zero, which a view does not promise, hence the copy. A number
        // that is too large, such as 1e999, becomes infinity and does not fail, so users of number
        // must check its range.
        const std::string number(m_text.substr(start, m_pos - start));
        value.kind = SJsonValue::EKind::Number;
        value.number = std::strtod(number.c_str(), nullptr);
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_maxDepth;
    std::string m_error;
};

} // namespace

bool Parse(std::string_view text, SJsonValue& value, std::string& error, int maxDepth)
{
    // The parser only appends to strings, items and members, so a reused value would otherwise
    // keep its old content.
    value = SJsonValue();
    return CParser(text, maxDepth).ParseDocument(value, error);
}

} // namespace json
