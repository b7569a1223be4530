/*
 * Parses a line by recursive descent. ParseMiRecord reads the token and the mark itself and hands
 * the rest to a CMiReader, whose methods share one position: Result reads a name, '=' and a Value,
 * and Value calls Result or itself for what is nested. A method that fails may have moved the
 * position and half filled its output, so the whole line is given up. The MiValue methods search
 * the finished tree; MiQuote serves the other direction, writing text for a command.
 */
#include "debug/MiRecord.h"

#include <cstdlib>

namespace {

// A cursor over the text after the record's mark. It holds only a view, so the line must outlive
// it, and it never steps back.
class CMiReader {
public:
    explicit CMiReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // The '\0' at the end lets Eat and the digit tests fail there without a bounds check of their
    // own.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    bool Eat(char c)
    {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // Appends the decoded bytes to out and returns true only after the closing quote. Text that
    // ends inside the string, or right after a backslash, is a failure.
    bool CString(std::string& out)
    {
        if (!Eat('"'))
            return false;
        while (!AtEnd()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'e': out += '\x1b'; break;
            default:
                // Takes up to three octal digits for one byte. \344 becomes 3, then 28, then 228
                // (0xE4); with \270\255 after it, that makes the three UTF-8 bytes of 中.
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int i = 0; i < 2 && Peek() >= '0' && Peek() <= '7'; ++i)
                        value = value * 8 + (m_text[m_pos++] - '0');
                    out += static_cast<char>(value & 0xff);
                } else {
                    out += e; // \" \\ and anything gdb may add later
                }
            }
        }
        return false;
    }

    // Reads up to the next delimiter or the end of the text, so it serves field names and also a
    // record's class, which ends at a comma or at the line's end. An empty name is a failure.
    bool Name(std::string& out)
    {
        const std::size_t start = m_pos;
        while (!AtEnd() && m_text[m_pos] != '=' && m_text[m_pos] != ',' && m_text[m_pos] != '{'
               && m_text[m_pos] != '}' && m_text[m_pos] != '[' && m_text[m_pos] != ']'
               && m_text[m_pos] != '"')
            ++m_pos;
        out.assign(m_text.substr(start, m_pos - start));
        return !out.empty();
    }

    bool Value(MiValue& out, int depth)
    {
        // Bounds the recursion, so that deeply nested input is refused instead of using up the
        // stack.
        if (depth > 200)
            return false;
        if (Peek() == '"') {
            out.kind = MiValue::EKind::String;
            return CString(out.text);
        }
        if (Eat('{')) {
            out.kind = MiValue::EKind::Tuple;
            // The empty tuple needs its own exit, because Result insists on a name. The empty list
            // below is handled the same way.
            if (Eat('}'))
                return true;
            do {
                MiResult item;
                if (!Result(item, depth + 1))
                    return false;
                out.items.push_back(std::move(item));
            } while (Eat(','));
            return Eat('}');
        }
        if (Eat('[')) {
            out.kind = MiValue::EKind::List;
            if (Eat(']'))
                return true;
            // The first character settles the form of the whole list, since a value starts with a
            // quote, { or [ and a name does not. [frame={...}] fills items, ["1","2"] fills
            // values, and a mixture fails.
            const bool results = Peek() != '"' && Peek() != '{' && Peek() != '[';
            do {
                if (results) {
                    MiResult item;
                    if (!Result(item, depth + 1))
                        return false;
                    out.items.push_back(std::move(item));
                } else {
                    MiValue value;
                    if (!Value(value, depth + 1))
                        return false;
                    out.values.push_back(std::move(value));
                }
            } while (Eat(','));
            return Eat(']');
        }
        return false;
    }

    bool Result(MiResult& out, int depth)
    {
        // The order of the && operands is the grammar: each part starts where the one before it
        // stopped.
        return Name(out.name) && Eat('=') && Value(out.value, depth);
    }

    std::size_t Pos() const { return m_pos; }
    void Skip(std::size_t n) { m_pos += n; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

// The first field of that name wins. The pointer leads into items, so it is good only while this
// value lives unchanged.
const MiValue* MiValue::Find(std::string_view name) const
{
    for (const auto& item : items)
        if (item.name == name)
            return &item.value;
    return nullptr;
}

std::string MiValue::Get(std::string_view name, std::string_view fallback) const
{
    const MiValue* value = Find(name);
    return value && value->kind == EKind::String ? value->text : std::string(fallback);
}

int MiValue::GetInt(std::string_view name, int fallback) const
{
    const MiValue* value = Find(name);
    if (!value || value->kind != EKind::String || value->text.empty())
        return fallback;
    char* end = nullptr;
    const long number = std::strtol(value->text.c_str(), &end, 10);
    // The whole text must be a decimal number: "12" gives 12, but "0x1f" stops at the x and gives
    // the fallback.
    return *end == '\0' ? static_cast<int>(number) : fallback;
}

// The parser fills only one of the two vectors in a list, so the elements come out in the order
// they were written. The pointers lead into this value.
std::vector<const MiValue*> MiValue::Elements() const
{
    std::vector<const MiValue*> out;
    for (const auto& item : items)
        out.push_back(&item.value);
    for (const auto& value : values)
        out.push_back(&value);
    return out;
}

std::optional<MiRecord> ParseMiRecord(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    MiRecord record;
    if (line == "(gdb) " || line == "(gdb)") {
        record.kind = MiRecord::EKind::Prompt;
        return record;
    }
    std::size_t pos = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
        ++pos;
    if (pos > 0) {
        // At most nine digits keeps the token below 1000000000, which fits even a 32-bit long.
        if (pos > 9)
            return std::nullopt;
        record.token = std::strtol(std::string(line.substr(0, pos)).c_str(), nullptr, 10);
    }
    if (pos >= line.size())
        return std::nullopt;
    const char mark = line[pos];
    CMiReader reader(line.substr(pos + 1));
    switch (mark) {
    case '~':
    case '@':
    case '&':
        // A stream record carries no token, so digits before the mark mean that the line is
        // something else.
        if (record.token >= 0)
            return std::nullopt;
        record.kind = mark == '~' ? MiRecord::EKind::Console
                      : mark == '@' ? MiRecord::EKind::Target
                                    : MiRecord::EKind::Log;
        // Text left over after the closing quote also means that this is no record.
        if (!reader.CString(record.text) || !reader.AtEnd())
            return std::nullopt;
        return record;
    case '^': record.kind = MiRecord::EKind::Result; break;
    case '*': record.kind = MiRecord::EKind::Exec; break;
    case '+': record.kind = MiRecord::EKind::Status; break;
    case '=': record.kind = MiRecord::EKind::Notify; break;
    default: return std::nullopt;
    }
    // For 12^done,x="1" the token is 12 and the class done; the loop below then reads x as the one
    // result.
    if (!reader.Name(record.cls))
        return std::nullopt;
    record.results.kind = MiValue::EKind::Tuple;
    while (reader.Eat(',')) {
        MiResult item;
        if (!reader.Result(item, 0))
            return std::nullopt;
        record.results.items.push_back(std::move(item));
    }
    if (!reader.AtEnd())
        return std::nullopt;
    return record;
}

std::string MiQuote(std::string_view text)
{
    // gdb's command reader takes bytes as they are (an octal escape would lose its
    // backslash), so only the quote and the backslash are escaped.
    std::string out = "\"";
    // The text a"b comes out as "a\"b", with both enclosing quotes.
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}
