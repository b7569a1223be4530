/*
 * Reads JSON text into a tree of CJson values, gives forgiving access to it and writes it back as
 * text. Parsing is recursive descent over one position; a failure at any depth returns false all
 * the way up, and Parse yields no value. An array keeps its elements in m_items, and an object
 * keeps its values there too, with the name of m_items[i] in m_keys[i]. Reading something absent
 * or of the wrong type gives null, an empty string or the caller's fallback.
 */
#include "assist/CJson.h"

#include "platform/AppendUtf8.h"
#include "platform/Utf8Cells.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// One shared null that outlives its callers, so a chain of lookups such as v["a"][0]["b"] ends in
// null when a step is missing.
const CJson& NullValue()
{
    static const CJson null;
    return null;
}

// Each method starts at m_pos and moves it past what it read. After a failure the position and the
// output are left half done, which is harmless because ParseDocument then discards both.
class CParser {
public:
    explicit CParser(std::string_view text) : m_text(text) {}

    std::optional<CJson> ParseDocument()
    {
        CJson value;
        if (!ParseValue(value, 0))
            return std::nullopt;
        // Blanks may follow the value, anything else makes the whole text invalid: "1 2" is
        // refused.
        SkipSpace();
        if (m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    // Bounds the recursion, so deeply nested input fails instead of exhausting the stack. The
    // outermost value has depth 0, so 201 arrays inside one another still parse and a 202nd does
    // not.
    static constexpr int kMaxDepth = 200;

    void SkipSpace()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++m_pos;
        }
    }

    bool Literal(std::string_view word)
    {
        // substr stops at the end of the text, so a cut-off word such as "tru" simply doesn't
        // match.
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    bool ParseValue(CJson& out, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        SkipSpace();
        if (m_pos >= m_text.size())
            return false;
        switch (m_text[m_pos]) {
        // The value is set before the word is checked; if Literal fails, the caller drops it.
        case 'n': out = CJson(); return Literal("null");
        case 't': out = CJson(true); return Literal("true");
        case 'f': out = CJson(false); return Literal("false");
        case '"': {
            std::string s;
            if (!ParseString(s))
                return false;
            out = CJson(std::move(s));
            return true;
        }
        case '[': return ParseArray(out, depth);
        case '{': return ParseObject(out, depth);
        // Any other character lands here too and fails for want of a digit, including a stray ']'
        // or '}'.
        default: return ParseNumber(out);
        }
    }

    bool ParseNumber(CJson& out)
    {
        const size_t start = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        auto digits = [&] {
            const size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos > from;
        };
        // Digits are required here, after a point and after an exponent, so "-", "1." and "1e" are
        // refused.
        if (!digits())
            return false;
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!digits())
                return false;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (!digits())
                return false;
        }
        // strtod needs a terminated string, which a view into the text is not.
        const std::string number(m_text.substr(start, m_pos - start));
        out = CJson(std::strtod(number.c_str(), nullptr));
        return true;
    }

    bool Hex4(unsigned& value)
    {
        // The subtraction can't wrap, because m_pos never passes the end of the text.
        if (m_text.size() - m_pos < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            // Each digit shifts the earlier ones up by four bits: "00e9" goes 0, 0, 14, then 14 *
            // 16 + 9 = 233.
            value <<= 4;
            if (c >= '0' && c <= '9') value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= unsigned(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    bool ParseString(std::string& out)
    {
        ++m_pos; // the opening quote
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 text would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return false;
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
                unsigned unit = 0;
                if (!Hex4(unit))
                    return false;
                char32_t ch = unit;
                // Characters past U+FFFF are written as two escapes, a high unit followed by a low
                // one, and must be joined into one before encoding.
                if (unit >= 0xD800 && unit < 0xDC00) {
                    unsigned low = 0;
                    const size_t save = m_pos;
                    if (Literal("\\u") && Hex4(low) && low >= 0xDC00 && low < 0xE000) {
                        ch = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        m_pos = save;
                        ch = 0xFFFD;
                    }
                } else if (unit >= 0xDC00 && unit < 0xE000) {
                    // A low unit with no high unit before it stands for no character.
                    ch = 0xFFFD;
                }
                AppendUtf8(out, ch);
                break;
            }
            default: return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    bool ParseArray(CJson& out, int depth)
    {
        ++m_pos;
        out = CJson::Array();
        SkipSpace();
        // The empty array is handled apart because the loop wants a value first. That is also why
        // "[1,]" fails: after the comma a ']' is not a value.
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            CJson item;
            if (!ParseValue(item, depth + 1))
                return false;
            out.Append(std::move(item));
            SkipSpace();
            if (m_pos >= m_text.size())
                return false;
            const char c = m_text[m_pos++];
            if (c == ']')
                return true;
            if (c != ',')
                return false;
        }
    }

    bool ParseObject(CJson& out, int depth)
    {
        ++m_pos;
        out = CJson::Object();
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            // Checked before ParseString, which skips its first character without looking at it.
            // It also refuses a comma before the closing brace.
            if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                return false;
            std::string key;
            if (!ParseString(key))
                return false;
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos++] != ':')
                return false;
            CJson value;
            if (!ParseValue(value, depth + 1))
                return false;
            // When a name is repeated, the last value wins but keeps the place of the first.
            out.Set(key, std::move(value));
            SkipSpace();
            if (m_pos >= m_text.size())
                return false;
            const char c = m_text[m_pos++];
            if (c == '}')
                return true;
            if (c != ',')
                return false;
        }
    }

    std::string_view m_text;
    // The next byte to read; at most m_text.size(), which the substr in Literal relies on.
    size_t m_pos = 0;
};

} // namespace

CJson CJson::Array(std::initializer_list<CJson> items)
{
    CJson value;
    value.m_type = EType::Array;
    value.m_items.assign(items.begin(), items.end());
    return value;
}

CJson CJson::Object(std::initializer_list<std::pair<std::string, CJson>> members)
{
    CJson value;
    value.m_type = EType::Object;
    // Goes through Set, so a name listed twice ends up as one member with the later value.
    for (const auto& [key, item] : members)
        value.Set(key, item);
    return value;
}

std::optional<CJson> CJson::Parse(std::string_view text)
{
    return CParser(text).ParseDocument();
}

int CJson::AsInt(int fallback) const
{
    // The range is tested before the cast, since converting a double that doesn't fit an int is
    // undefined. Written as a negated "within range", the test also turns NaN away.
    if (!IsNumber() || !(m_number >= -2147483648.0 && m_number <= 2147483647.0))
        return fallback;
    const double whole = std::floor(m_number);
    // Fractions are not rounded: 3.0 gives 3, while 3.5 gives the fallback.
    return whole == m_number ? static_cast<int>(whole) : fallback;
}

const std::string& CJson::AsString() const
{
    // Static, so that the returned reference stays valid when the value is not a string.
    static const std::string empty;
    return IsString() ? m_string : empty;
}

const CJson& CJson::operator[](size_t index) const
{
    // On an object this counts the member values in the order they were added.
    return index < m_items.size() ? m_items[index] : NullValue();
}

// Null means there is no such member, which operator[] can't tell from a member whose value is
// null. The pointer leads into m_items, so don't keep it across a change to the object. The search
// is linear.
const CJson* CJson::Find(std::string_view key) const
{
    if (!IsObject())
        return nullptr;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return &m_items[i];
    return nullptr;
}

const CJson& CJson::operator[](std::string_view key) const
{
    const CJson* found = Find(key);
    return found ? *found : NullValue();
}

CJson& CJson::Append(CJson value)
{
    // Appending to anything but an array discards the old value and starts an empty array.
    if (m_type != EType::Array) {
        *this = Array();
    }
    m_items.push_back(std::move(value));
    return m_items.back();
}

CJson& CJson::Set(std::string_view key, CJson value)
{
    // As in Append, a value of another type is replaced, here by an empty object.
    if (m_type != EType::Object)
        *this = Object();
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == key) {
            // Replaced in place, so the order of members, and with it the output of Dump, stays
            // the same.
            m_items[i] = std::move(value);
            return m_items[i];
        }
    }
    // Names and values must grow together: Find, Set and DumpTo use one index for both.
    m_keys.emplace_back(key);
    m_items.push_back(std::move(value));
    return m_items.back();
}

bool CJson::operator==(const CJson& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case EType::Null: return true;
    case EType::Bool: return m_bool == other.m_bool;
    case EType::Number: return m_number == other.m_number;
    case EType::String: return m_string == other.m_string;
    case EType::Array: return m_items == other.m_items;
    // Order counts: two objects with the same members added in a different order are not equal.
    case EType::Object: return m_keys == other.m_keys && m_items == other.m_items;
    }
    return false;
}

// Appends s as a quoted JSON string. Valid UTF-8 is copied as it is rather than escaped, and what
// is escaped is the quote, the backslash and the control characters below 0x20.
void AppendJsonString(std::string& out, std::string_view s)
{
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const utf8cells::SChar ch = utf8cells::DecodeAt(s, i);
            // Bytes that don't decode are written as U+FFFD, so the output stays valid UTF-8
            // whatever the string holds.
            if (ch.bInvalid)
                out += "\xEF\xBF\xBD";
            else
                out.append(s.substr(i, size_t(ch.nBytes)));
            // Moves on by the decoded length, for invalid input too; the loop relies on it being
            // at least 1.
            i += size_t(ch.nBytes);
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    out += '"';
}

// The text has no blanks between its parts, and line breaks inside strings are escaped, so the
// result is a single line.
std::string CJson::Dump() const
{
    std::string out;
    DumpTo(out);
    return out;
}

void CJson::DumpTo(std::string& out) const
{
    switch (m_type) {
    case EType::Null: out += "null"; break;
    case EType::Bool: out += m_bool ? "true" : "false"; break;
    case EType::Number: {
        // JSON has no way to write infinity or NaN. An infinity can come from parsing, as with
        // 1e999.
        if (!std::isfinite(m_number)) {
            out += "null";
        } else if (m_number == std::floor(m_number) && std::fabs(m_number) < 1e15) {
            // Whole numbers are written without a point or exponent, 3.0 as "3". Below 1e15 a
            // double holds them exactly and the cast can't overflow.
            out += std::to_string(static_cast<long long>(m_number));
        } else {
            char buffer[32];
            // 17 significant digits are enough to read back the same double, at the price of 0.1
            // appearing as 0.10000000000000001.
            std::snprintf(buffer, sizeof buffer, "%.17g", m_number);
            out += buffer;
        }
        break;
    }
    case EType::String: AppendJsonString(out, m_string); break;
    case EType::Array:
        out += '[';
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i)
                out += ',';
            m_items[i].DumpTo(out);
        }
        out += ']';
        break;
    case EType::Object:
        out += '{';
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i)
                out += ',';
            // Names are escaped like any other string, as they may hold quotes or control
            // characters.
            AppendJsonString(out, m_keys[i]);
            out += ':';
            m_items[i].DumpTo(out);
        }
        out += '}';
        break;
    }
}
