/*
 * Checks the keyword table and the two word tests, IsReservedWord() and IsNumberWord(), which take
 * a pointer and a length and need no terminator. LinearIsReservedWord() walks the table from start
 * to end and is the reference that IsReservedWord() must agree with, on prefixes of the keywords
 * and on random words.
 */
#include "syntax/Keywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The plain definition: a linear walk of the list with a length-limited compare.
bool LinearIsReservedWord(const char* pszWord, int nLength)
{
    // strncmp alone would accept any prefix; the terminator at nLength makes the lengths equal.
    // For length 0 the compare matches at once, and only the terminator check turns the word down.
    for (const char* const* pp = s_apszCKeywords; *pp; ++pp)
        if (std::strncmp(*pp, pszWord, nLength) == 0 && (*pp)[nLength] == '\0')
            return true;
    return false;
}

bool Reserved(const std::string& word)
{
    return IsReservedWord(word.data(), static_cast<int>(word.size()));
}

TEST(KeywordTable, HasItsEntriesInOrderEndedByNull)
{
    int nCount = 0;
    while (s_apszCKeywords[nCount])
        ++nCount;
    // The count and the closing null must agree. "transient" stands at both 90 and 93, so the
    // table holds a duplicate and positions after it depend on that.
    EXPECT_EQ(nCount, kCKeywordCount);
    EXPECT_STREQ(s_apszCKeywords[0], "__asm");
    EXPECT_STREQ(s_apszCKeywords[90], "transient");
    EXPECT_STREQ(s_apszCKeywords[93], "transient");
    EXPECT_STREQ(s_apszCKeywords[96], "indexdef");
}

TEST(IsReservedWord, AcceptsExactlyTheListedWords)
{
    for (const char* const* pp = s_apszCKeywords; *pp; ++pp) {
        const std::string word = *pp;
        EXPECT_TRUE(Reserved(word)) << word;
        EXPECT_FALSE(Reserved(word + "x")) << word;
        EXPECT_FALSE(Reserved("x" + word)) << word;
        std::string upper = word;
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        // A word without lower-case letters would come out unchanged and is rightly reserved, so
        // it is left out.
        if (upper != word) {
            EXPECT_FALSE(Reserved(upper)) << word;
        }
    }
    for (const char* word : {"main", "wmain", "int", "xalloc", "__virtual_inheritance"})
        EXPECT_TRUE(Reserved(word)) << word;
    for (const char* word : {"", "i", "in", "Int", "printf", "NULL", "include", "define",
                             "return.5", "__asm_", "transients", "\xe4\xb8\xad"})
        EXPECT_FALSE(Reserved(word)) << word;
}

TEST(IsReservedWord, ComparesOnlyTheGivenLengthOfAnUnterminatedBuffer)
{
    const char text[] = {'i', 'n', 't', 'e', 'r', 'f', 'a', 'c', 'e', 'X'}; // no terminator
    EXPECT_TRUE(IsReservedWord(text, 3));  // "int"
    EXPECT_FALSE(IsReservedWord(text, 5)); // "inter"
    EXPECT_TRUE(IsReservedWord(text, 9));  // "interface"
    EXPECT_FALSE(IsReservedWord(text, 10));
}

TEST(IsReservedWord, AgreesWithALinearWalkOfTheList)
{
    // Every prefix of every keyword, then random words over a keyword-like alphabet.
    for (const char* const* pp = s_apszCKeywords; *pp; ++pp)
        for (int n = 0; n <= static_cast<int>(std::strlen(*pp)); ++n)
            EXPECT_EQ(IsReservedWord(*pp, n), LinearIsReservedWord(*pp, n)) << *pp << " " << n;

    // The fixed seed lets a failure be repeated. Digits and the dot are in the alphabet because
    // they can be part of a word too.
    std::mt19937 rng(7);
    const std::string alphabet = "_acdefilnorstuvx.0123456789";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
    std::uniform_int_distribution<int> length(1, 24);
    for (int k = 0; k < 20000; ++k) {
        std::string word(length(rng), ' ');
        for (char& c : word)
            c = alphabet[pick(rng)];
        const int n = static_cast<int>(word.size());
        ASSERT_EQ(IsReservedWord(word.data(), n), LinearIsReservedWord(word.data(), n)) << word;
    }
}

TEST(IsNumberWord, FollowsTheDigitAndHexRules)
{
    struct SCase {
        const char* pszWord;
        bool bNumber;
    };
    // A decimal word starts with a digit and may go on with dots, an e and signs in any order, so
    // "1..2" and "2+" pass. A hex word needs a lower-case x and at least one hex digit after it.
    // Suffixes such as L, f and u are refused.
    const std::vector<SCase> cases = {
        {"0", true},      {"7", true},       {"42", true},     {"08", true},
        {"1.5", true},    {"1.5e", true},    {"1e", true},     {"1..2", true},
        {"1.2.3", true},  {"1E-3", true},    {"2+", true},     {"0x1f", true},
        {"0xAB", true},   {"0x0", true},     {"0xdeadBEEF", true},
        {"0x", false},    {"0X1F", false},   {"0x1g", false},  {"0x.", false},
        {"10L", false},   {"1.5f", false},   {"10u", false},   {".5", false},
        {"a1", false},    {"_1", false},     {"e5", false},    {"1x", false},
        {"12\xe4", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsNumberWord(c.pszWord, static_cast<int>(std::strlen(c.pszWord))), c.bNumber)
            << c.pszWord;
}

TEST(IsNumberWord, ReadsOnlyTheGivenLength)
{
    // The answer flips with each character added: "0" is a number, "0x" is not, "0x1" is, "0x1L"
    // is not.
    const char text[] = {'0', 'x', '1', 'L'};
    EXPECT_FALSE(IsNumberWord(text, 2)); // "0x" alone
    EXPECT_TRUE(IsNumberWord(text, 3));
    EXPECT_FALSE(IsNumberWord(text, 4));
    EXPECT_TRUE(IsNumberWord(text, 1));
}

} // namespace
