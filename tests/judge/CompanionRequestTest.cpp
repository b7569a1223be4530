/*
 * Checks the step from a request body to a problem, without any network. ParseProblem turns JSON
 * text into a name, limits, cases and batch data, or returns false with a message for the user;
 * the table of bad bodies pairs each fault with a part of that message. The JSON reader underneath
 * is also tested alone for escapes, numbers and syntax errors. Last comes the step from a
 * problem's name, which is outside input, to a usable file name.
 */
#include "judge/CompanionRequest.h"
#include "judge/Json.h"

#include <gtest/gtest.h>

namespace {

// As the browser extension sends it (trimmed of fields we do not read).
const char* const kRecorded = R"({
  "name": "A. 两数之和",
  "group": "Codeforces - Round 1",
  "url": "https://codeforces.com/contest/1/problem/A",
  "interactive": false,
  "memoryLimit": 128,
  "timeLimit": 2000,
  "tests": [
    {"input": "1 2\n", "output": "3\n"},
    {"input": "  -5 5 \n", "output": "0\n"}
  ],
  "testType": "single",
  "input": {"type": "stdin"},
  "output": {"type": "stdout"},
  "languages": {"java": {"mainClass": "Main", "taskClass": "A"}},
  "batch": {"id": "7d3c1f2e", "size": 3}
})";

TEST(CompanionRequest, ReadsARecordedProblem)
{
    SCompanionProblem problem;
    std::string error;
    ASSERT_TRUE(companion::ParseProblem(kRecorded, problem, error)) << error;
    EXPECT_EQ(problem.name, "A. 两数之和");
    EXPECT_EQ(problem.group, "Codeforces - Round 1");
    EXPECT_EQ(problem.url, "https://codeforces.com/contest/1/problem/A");
    EXPECT_EQ(problem.tests.limits.timeLimitMs, 2000);
    EXPECT_EQ(problem.tests.limits.memoryLimitMb, 128);
    ASSERT_EQ(problem.tests.cases.size(), 2u);
    // Spaces at both ends are part of the input and must survive the parsing.
    EXPECT_EQ(problem.tests.cases[1].input, "  -5 5 \n");
    EXPECT_EQ(problem.tests.cases[1].expected, "0\n");
    EXPECT_EQ(problem.batchId, "7d3c1f2e");
    EXPECT_EQ(problem.batchSize, 3);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores only.
struct SBadBody {
    const char* name;
    std::string body;
    const char* messagePart;
};

class CompanionBadBody : public ::testing::TestWithParam<SBadBody> {};

TEST_P(CompanionBadBody, IsRefusedWithAClearMessage)
{
    SCompanionProblem problem;
    std::string error;
    EXPECT_FALSE(companion::ParseProblem(GetParam().body, problem, error));
    EXPECT_NE(error.find(GetParam().messagePart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, CompanionBadBody,
    ::testing::Values(
        SBadBody{"empty", "", "不是有效的 JSON"},
        SBadBody{"notJson", "GET / HTTP/1.1", "不是有效的 JSON"},
        SBadBody{"cut", R"({"name":"A","tests":[{"input":"1)", "字符串没有结束"},
        SBadBody{"trailingGarbage", R"({"name":"A","tests":[]} x)", "多余的内容"},
        SBadBody{"array", R"([1,2])", "应该是一个 JSON 对象"},
        SBadBody{"noName", R"({"tests":[]})", "缺少“name”"},
        SBadBody{"emptyName", R"({"name":"","tests":[]})", "名字是空的"},
        SBadBody{"nameNotString", R"({"name":5,"tests":[]})", "应该是字符串"},
        SBadBody{"noTests", R"({"name":"A"})", "缺少“tests”"},
        SBadBody{"testNotObject", R"({"name":"A","tests":[3]})", "第 1 个测试应该是一个对象"},
        SBadBody{"testWithoutOutput", R"({"name":"A","tests":[{"input":"1"}]})", "第 1 个测试应该有"},
        SBadBody{"negativeTime", R"({"name":"A","timeLimit":-1,"tests":[]})", "“timeLimit”应该是"},
        SBadBody{"hugeMemory", R"({"name":"A","memoryLimit":1e300,"tests":[]})", "“memoryLimit”应该是"},
        SBadBody{"badUtf8", "{\"name\":\"\xff\",\"tests\":[]}", "不是 UTF-8"},
        SBadBody{"loneSurrogate", R"({"name":"\ud800","tests":[]})", "代理对"},
        SBadBody{"deep", std::string(100, '[') + std::string(100, ']'), "嵌套太深"},
        SBadBody{"tooLarge", std::string(companion::kMaxBodyBytes + 1, ' '), "太大"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Json, ReadsEscapesAndNumbers)
{
    SJsonValue value;
    std::string error;
    ASSERT_TRUE(json::Parse(R"({"s":"a\"\\\/\n\t\u4e2d\ud83d\ude00","n":[-0.5e2,0,17],"b":true,"z":null})",
                            value, error)) << error;
    EXPECT_EQ(value.Find("s")->string, "a\"\\/\n\t中😀");
    EXPECT_EQ(value.Find("n")->items[0].number, -50);
    EXPECT_TRUE(value.Find("b")->boolean);
    EXPECT_EQ(value.Find("z")->kind, SJsonValue::EKind::Null);
    // These are near misses that a lenient reader would accept, among them a leading zero, a raw
    // control byte inside a string and a comma with nothing after it.
    for (const char* bad : {"01", "1.", "-", "+1", "tru", "\"\x01\"", "{\"a\" 1}", "[1,]", "{,}"})
        EXPECT_FALSE(json::Parse(bad, value, error)) << bad;
}

TEST(CompanionRequest, FileNamesFromProblemNames)
{
    EXPECT_EQ(companion::FileNameFor("A. 两数之和"), "A. 两数之和");
    // Each slash becomes an underscore and the dots at the start are dropped, so the name can
    // neither climb out of its folder nor be hidden.
    EXPECT_EQ(companion::FileNameFor("../../etc/passwd"), "_.._etc_passwd");
    EXPECT_EQ(companion::FileNameFor("a/b\\c:d*e?\"f\"<g>|h"), "a_b_c_d_e__f__g__h");
    // Dropping the leading dots leaves nothing here, so the fallback name is used, as for an empty
    // name.
    EXPECT_EQ(companion::FileNameFor("..."), "problem");
    // 0xCC and 0xE9 start longer characters but no valid byte follows, so each is replaced alone;
    // the slash and the control byte after them get their own underscores.
    EXPECT_EQ(companion::FileNameFor("a\xcc/b\xe9\x01"), "a__b__");
    EXPECT_EQ(companion::FileNameFor(""), "problem");
    EXPECT_LE(companion::FileNameFor(std::string(200, 'x')).size(), 80u);
    // Never cuts a Chinese character in half.
    std::string chinese;
    for (int i = 0; i < 40; ++i)
        chinese += "题";
    // Each character takes 3 bytes: 26 of them make 78, and a 27th would make 81, over the limit
    // of 80.
    EXPECT_EQ(companion::FileNameFor(chinese).size(), 78u);
}

} // namespace
