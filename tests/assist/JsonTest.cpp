/*
 * Checks CJson as parser, writer and lookup tree. Parse gives an empty result for malformed text,
 * Dump writes the compact form, and lookups on a parsed value fall back to null or a default
 * instead of failing. The last test covers strings that hold bytes outside UTF-8.
 */
#include "assist/CJson.h"

#include <gtest/gtest.h>

TEST(Json, WellFormedTextsParseAndDumpBackCompactly)
{
    // Objects keep the order of their keys, so "b" stays before "a". A surrogate pair becomes one
    // four-byte UTF-8 character, while half a pair becomes U+FFFD.
    const struct {
        const char* text;
        const char* dumped;
    } cases[] = {
        {"null", "null"},
        {" true ", "true"},
        {"-12", "-12"},
        {"1.5e3", "1500"},
        {"0.25", "0.25"},
        {R"("a\"b\\c\n\t\u0001")", R"("a\"b\\c\n\t\u0001")"},
        {R"("\u4e2d\u6587")", "\"中文\""},
        {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
        {R"("\ud83d")", "\"\xEF\xBF\xBD\""}, // a lone surrogate
        {"[1, [2, []], {}]", "[1,[2,[]],{}]"},
        {R"({"b": 1, "a": {"c": [true, null]}})", R"({"b":1,"a":{"c":[true,null]}})"},
    };
    for (const auto& c : cases) {
        const auto parsed = CJson::Parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->Dump(), c.dumped) << c.text;
        EXPECT_EQ(*CJson::Parse(parsed->Dump()), *parsed) << c.text;
    }
}

TEST(Json, MalformedTextsAreRefused)
{
    for (const char* text : {"", "nul", "[1,]", "{\"a\" 1}", "{\"a\":1,}", "\"open", "01x", "[1] 2", "\"\x01\"",
                             "\"\\x\"", "{1:2}", "-", "1.", "[", "\"\\u12g4\""})
        EXPECT_FALSE(CJson::Parse(text)) << text;
    // The brackets balance, so nothing but their depth can be the reason for the refusal.
    EXPECT_FALSE(CJson::Parse(std::string(100000, '[') + std::string(100000, ']'))) << "deep nesting";
}

TEST(Json, LookupsOfMissingPartsGiveNullNotFaults)
{
    const CJson value = *CJson::Parse(R"({"id": 3, "list": [1, 2.5], "s": "x"})");
    EXPECT_EQ(value["id"].AsInt(), 3);
    // AsInt gives its argument back when the value is no whole number, as with 2.5 here, or does
    // not fit an int, as with 1e300 below.
    EXPECT_EQ(value["list"][1].AsInt(-1), -1) << "not a whole number";
    EXPECT_TRUE(value["list"][9].IsNull());
    // A missing key gives a null value that can be indexed again, so a chain of lookups needs no
    // check at each step.
    EXPECT_TRUE(value["missing"]["deeper"][0].IsNull());
    EXPECT_EQ(value["s"]["x"].AsString(), "");
    EXPECT_EQ(CJson(1e300).AsInt(7), 7);
}

TEST(Json, BytesThatAreNotUtf8AreSentAsReplacementCharacters)
{
    // One replacement for each bad byte keeps the count of UTF-16 units of a line.
    EXPECT_EQ(CJson(std::string("a\xFF\xFE" "b")).Dump(), "\"a\xEF\xBF\xBD\xEF\xBF\xBD" "b\"");
    // E4 starts a three-byte character that the end of the string cuts off; the one byte left
    // gives one replacement.
    EXPECT_EQ(CJson(std::string("中\xE4")).Dump(), "\"中\xEF\xBF\xBD\"");
}
