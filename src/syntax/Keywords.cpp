/*
 * Decides whether a byte range is a listed keyword or a number. The list is folded at compile time
 * into a constant table of 256 slots, stored with its shortest and longest word lengths. A keyword
 * lookup first rejects on length, then hashes and probes that table; the number test needs no
 * table and just scans the bytes.
 */
#include "syntax/Keywords.h"

#include <array>
#include <cstring>
#include <string_view>

constexpr const char* s_apszCKeywords[kCKeywordCount + 1] = {
    "__asm", "enum", "__multiple_inheritance", "template", "auto", "__except",
    "__single_inheritance", "this", "__based", "explicit", "__virtual_inheritance", "thread",
    "bool", "extern", "mutable", "throw", "break", "false", "naked", "true", "case",
    "__fastcall", "namespace", "try", "catch", "__finally", "new", "__try", "__cdecl", "float",
    "operator", "typedef", "char", "for", "private", "typeid", "class", "friend", "protected",
    "typename", "const", "goto", "public", "union", "const_cast", "if", "register", "unsigned",
    "continue", "inline", "reinterpret_cast", "using", "__declspec", "__inline", "return",
    "uuid", "default", "int", "short", "__uuidof", "delete", "__int8", "signed", "virtual",
    "dllexport", "__int16", "sizeof", "void", "dllimport", "__int32", "static", "volatile",
    "do", "__int64", "static_cast", "wmain", "double", "__leave", "__stdcall", "while",
    "dynamic_cast", "long", "struct", "xalloc", "else", "main", "switch", "interface",
    "persistent", "_persistent", "transient", "depend", "ondemand", "transient", "cset",
    "useindex", "indexdef", nullptr,
};
// A word too many does not compile; a word too few leaves two nulls at the end.
static_assert(s_apszCKeywords[kCKeywordCount - 1] != nullptr);

namespace {

// Every word of the colouriser is looked up once it ends, so the lookup is an open-addressed
// hash table built at compile time from the list: one hash, usually one compare.
constexpr unsigned kSlotCount = 256; // power of two, well over twice the entries
constexpr unsigned kSlotMask = kSlotCount - 1;

// A null psz marks a free slot, which is also what ends a probe. The pointer refers to the literal
// in the list, and the length is kept so that a lookup need not measure it.
struct SKeywordSlot {
    const char* psz = nullptr;
    int nLength = 0;
};

constexpr unsigned Byte(const char* p, int n) { return static_cast<unsigned char>(p[n]); }

// Needs n of at least 1, since it reads the first, last and middle byte. For "if" the sum is 62 +
// 735 + 306 + 102 = 1205, which the mask brings to slot 181.
constexpr unsigned HashWord(const char* p, int n)
{
    return (static_cast<unsigned>(n) * 31u + Byte(p, 0) * 7u + Byte(p, n - 1) * 3u +
            Byte(p, n / 2)) & kSlotMask;
}

struct SKeywordTable {
    std::array<SKeywordSlot, kSlotCount> aSlots{};
    // The limits start inverted so that the first word sets both.
    int nMinLength = 1 << 30;
    int nMaxLength = 0;
};

constexpr SKeywordTable BuildKeywordTable()
{
    SKeywordTable table;
    for (const char* const* pp = s_apszCKeywords; *pp; ++pp) {
        const std::string_view word(*pp);
        const int n = static_cast<int>(word.size());
        table.nMinLength = n < table.nMinLength ? n : table.nMinLength;
        table.nMaxLength = n > table.nMaxLength ? n : table.nMaxLength;
        unsigned h = HashWord(*pp, n);
        // Stops at a free slot or at the same word, so a repeated word rewrites its own slot
        // instead of taking a second one.
        while (table.aSlots[h].psz && std::string_view(table.aSlots[h].psz) != word)
            h = (h + 1) & kSlotMask;
        table.aSlots[h] = {*pp, n};
    }
    return table;
}

constexpr SKeywordTable kKeywords = BuildKeywordTable();

constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

constexpr bool IsHexDigit(unsigned char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

bool IsReservedWord(const char* pszWord, int nLength)
{
    // Besides saving the hash for words outside 2 to 22 bytes, this keeps an empty word away from
    // HashWord, which would read before its start.
    if (nLength < kKeywords.nMinLength || nLength > kKeywords.nMaxLength)
        return false;
    // The loop ends because the table has free slots: a missing word runs into one.
    for (unsigned h = HashWord(pszWord, nLength);; h = (h + 1) & kSlotMask) {
        const SKeywordSlot& slot = kKeywords.aSlots[h];
        if (!slot.psz)
            return false;
        if (slot.nLength == nLength && std::memcmp(slot.psz, pszWord, nLength) == 0)
            return true;
    }
}

bool IsNumberWord(const char* pszWord, int nLength)
{
    if (nLength < 1)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(pszWord);
    // A bare "0x" is too short for this branch and fails below at its 'x'.
    if (nLength > 2 && p[0] == '0' && p[1] == 'x') {
        for (int i = 2; i < nLength; ++i)
            if (!IsHexDigit(p[i]))
                return false;
        return true;
    }
    if (!IsDigit(p[0]))
        return false;
    // Only the set of characters is tested, not their order: "1.5e-3" passes and so does "1+2",
    // while "10L" fails.
    for (int i = 1; i < nLength; ++i) {
        const unsigned char c = p[i];
        if (!IsDigit(c) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return false;
    }
    return true;
}
