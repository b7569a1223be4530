/*
 * Checks the stages behind code completion and signature help as plain functions on text. A line
 * and caret give a context with a trigger and prefix, the prefix filters and ranks the items, and
 * a chosen snippet is expanded for its line. Without a server the items come from the document's
 * names, the library table and the built-in words. Signature help finds the open call before the
 * caret and splits the signature into parameter ranges.
 */
#include "assist/CompletionModel.h"
#include "assist/LibraryFunctions.h"
#include "assist/SignatureHelp.h"

#include <gtest/gtest.h>

namespace {

// Reduces the items to their labels in the same order, so one comparison checks both the selection
// and the ranking.
std::vector<std::string> Labels(const std::vector<SCompletionItem>& items)
{
    std::vector<std::string> labels;
    for (const auto& item : items)
        labels.push_back(item.label);
    return labels;
}

} // namespace

TEST(CompletionContext, WhereTheListOpensAndWhatItCompletes)
{
    // The caret is a byte column, and the prefix ends at it: in "  value" with the caret at 4 it
    // is "va". A single letter gives a context but does not open the list by itself, while a
    // member access does so even with an empty prefix.
    const struct {
        const char* line;
        int caret; // -1: end of line
        ECompletionTrigger trigger;
        const char* prefix;
        bool opensByItself;
    } cases[] = {
        {"    pr", -1, ECompletionTrigger::Name, "pr", true},
        {"    p", -1, ECompletionTrigger::Name, "p", false},
        {"    printf(\"%d\", co", -1, ECompletionTrigger::Name, "co", true},
        {"\ts.", -1, ECompletionTrigger::Member, "", true},
        {"\tp->na", -1, ECompletionTrigger::Member, "na", true},
        {"\t学生->", -1, ECompletionTrigger::Member, "", true},
        {"printf(\"名字 pr", -1, ECompletionTrigger::None, "", false},   // in a string
        {"x = 'ab", -1, ECompletionTrigger::None, "", false},
        {"int a; // co", -1, ECompletionTrigger::None, "", false},       // in a comment
        {"/* pr", -1, ECompletionTrigger::None, "", false},
        {"/* x */ pr", -1, ECompletionTrigger::Name, "pr", true},
        {"x = 12", -1, ECompletionTrigger::None, "", false},             // a number
        {"x = 1.5", -1, ECompletionTrigger::None, "", false},
        {"  value", 4, ECompletionTrigger::Name, "va", true},            // caret inside a word
        {"a - b", -1, ECompletionTrigger::Name, "b", false},
    };
    for (const auto& c : cases) {
        const std::string_view line = c.line;
        const SCompletionContext context = FindCompletionContext(line, c.caret < 0 ? int(line.size()) : c.caret);
        EXPECT_EQ(context.trigger, c.trigger) << c.line;
        EXPECT_EQ(context.prefix, c.prefix) << c.line;
        EXPECT_EQ(ShouldOpenAutomatically(context), c.opensByItself) << c.line;
    }
    // The third argument says that the line starts inside a block comment. Names are offered again
    // after the closing mark, and without one the whole line stays comment.
    EXPECT_EQ(FindCompletionContext("still */ pr", 11, true).trigger, ECompletionTrigger::Name);
    EXPECT_EQ(FindCompletionContext("still pr", 8, true).trigger, ECompletionTrigger::None);
}

TEST(CompletionModel, FilteringRanksPrefixesBeforeScatteredLetters)
{
    std::vector<SCompletionItem> items;
    for (const char* label : {"sprintf", "Print", "print_all", "printf", "parity", "strcpy"})
        items.push_back({label, label, {}, {}, ECompletionKind::Name, false});
    // Prefixes in the typed case come first, then a prefix in another case, then a match inside
    // the word, then scattered letters as in "parity". In "strcpy" no 'r' follows the 'p', so it
    // is dropped.
    EXPECT_EQ(Labels(FilterCompletions(items, "pri")),
              (std::vector<std::string>{"print_all", "printf", "Print", "sprintf", "parity"}));
    // The last argument caps the result, which cuts off "printf" here.
    EXPECT_EQ(Labels(FilterCompletions(items, "PRI", 2)), (std::vector<std::string>{"Print", "print_all"}));
    // An empty prefix filters nothing, as needed right after a member access.
    EXPECT_EQ(FilterCompletions(items, "").size(), items.size());
    EXPECT_TRUE(FilterCompletions(items, "zz").empty());
}

TEST(CompletionModel, WithoutTheServerTheDocumentsNamesComeFirstThenTheBuiltIns)
{
    const std::vector<std::string_view> lines = {
        "#include <stdio.h>",
        "int total_score; /* score_hidden */",
        "int main(void) {",
        "    printf(\"score_in_string\");",
        "    total_score = total_score + 1; // score_comment",
        "    tot",
    };
    // The second argument is the word being typed: "tot" itself is not offered back, although it
    // stands in the last line. Keywords such as "int" and "return" are left out as well.
    EXPECT_EQ(Labels(DocumentNames(lines, "tot")), (std::vector<std::string>{"total_score", "main", "printf"}))
        << "names in strings, comments and #include lines are not names";
    const std::vector<SCompletionItem> items = FallbackCompletions(lines, "tot");
    const std::vector<SCompletionItem> tot = FilterCompletions(items, "tot");
    ASSERT_FALSE(tot.empty());
    EXPECT_EQ(tot[0].label, "total_score");
    // Both the document and the library know "printf"; the row with the description must win.
    const auto printfItem = FilterCompletions(items, "printf");
    ASSERT_FALSE(printfItem.empty());
    EXPECT_EQ(printfItem[0].kind, ECompletionKind::Function) << "the library's row replaces the bare name";
    EXPECT_NE(printfItem[0].doc.find("格式"), std::string::npos);
    // Keywords and snippets are there; a snippet named like a keyword comes first.
    const auto fo = FilterCompletions(items, "for");
    // Two entries are needed because "for" is both a snippet and a keyword.
    ASSERT_GE(fo.size(), 2u);
    EXPECT_TRUE(fo[0].bSnippet);
    EXPECT_EQ(fo[1].kind, ECompletionKind::Keyword);
}

TEST(CompletionModel, SnippetsExpandWithTheLinesIndentAndTheCaretInPlace)
{
    const auto items = BuiltinCompletions();
    // The label alone is not enough, since the keyword "for" has the same one.
    const auto forItem = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.label == "for" && i.bSnippet; });
    ASSERT_NE(forItem, items.end());
    const SExpandedSnippet expanded = ExpandSnippet(forItem->insertText, "    ");
    // Lines after the first get the line's indent of 4 spaces, and the body gets 4 more, so the
    // empty body line has 8 spaces.
    EXPECT_EQ(expanded.text, "for (int i = 0; i < n; i++) {\n        \n    }");
    EXPECT_EQ(expanded.text.substr(expanded.caretOffset, 1), "n");
    for (const char* name : {"while", "if", "switch", "main"})
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.label == name && i.bSnippet; }))
            << name;
}

TEST(LibraryFunctions, TheTableIsSortedLargeEnoughAndExplainsTheClassicTraps)
{
    const auto table = LibraryFunctions();
    EXPECT_GE(table.size(), 60u);
    // The comparison is strict, so a name listed twice fails as well as one out of order.
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].name, table[i].name) << table[i].name;
    for (const auto& row : table) {
        EXPECT_NE(SignatureParameters(row.signature).size() + 1, 0u);
        EXPECT_NE(row.signature.find(row.name), std::string_view::npos) << row.name;
        EXPECT_FALSE(row.summary.empty()) << row.name;
    }
    // Each row names a piece of text that the function's trap note has to contain, such as the '&'
    // for scanf.
    const struct {
        const char* name;
        const char* trapWords;
    } traps[] = {{"scanf", "&"}, {"gets", "不安全"}, {"strcpy", "'\\0'"}, {"pow", "^"}, {"strcmp", "=="}};
    for (const auto& t : traps) {
        const SLibraryFunction* row = FindLibraryFunction(t.name);
        ASSERT_TRUE(row) << t.name;
        EXPECT_NE(row->trap.find(t.trapWords), std::string_view::npos) << t.name;
    }
    // A name that merely begins with a known one must not be found.
    EXPECT_FALSE(FindLibraryFunction("printff"));
}

TEST(SignatureHelp, TheOpenCallAndTheArgumentTheCaretIsOn)
{
    // Commas count only at the level of the innermost open call. In the third row those in the
    // string and in the closed max call are skipped, which leaves two and so parameter 2. A
    // keyword before the parenthesis, or no name at all, is not a call.
    const struct {
        const char* text;
        const char* function; // empty: no call
        int parameter;
    } cases[] = {
        {"printf(", "printf", 0},
        {"printf(\"%d, %d\", a", "printf", 1},
        {"printf(\"a,b(\", max(a, b), ", "printf", 2},
        {"x = max(a, b) + min(c,", "min", 1},
        {"scanf(\"%d\",\n      &n", "scanf", 1},
        {"fputs(s, /* a, b */ ", "fputs", 1},
        {"strcpy(名字, p->", "strcpy", 1},
        {"if (x", "", 0},
        {"printf(\"%d\", a);\nx = (a", "", 0},
        {"f(a[1, 2], ", "f", 1},
        {"for (i = 0; i < 3; f(i, ", "f", 1},
        {"done();", "", 0},
    };
    for (const auto& c : cases) {
        const SCallContext context = FindCallContext(c.text);
        EXPECT_EQ(context.function, c.function) << c.text;
        EXPECT_EQ(context.bFound, *c.function != 0) << c.text;
        // The parameter of a row without a call is a filler and is not compared.
        if (context.bFound)
            EXPECT_EQ(context.activeParameter, c.parameter) << c.text;
    }
}

TEST(SignatureHelp, ParameterRangesForBoldType)
{
    const std::string_view qsort = FindLibraryFunction("qsort")->signature;
    // Each range holds the start and the end offset within the signature, the end being exclusive.
    const auto ranges = SignatureParameters(qsort);
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(qsort.substr(ranges[0].first, ranges[0].second - ranges[0].first), "void *base");
    // The comma inside the function pointer's own parentheses must not split the parameter.
    EXPECT_EQ(qsort.substr(ranges[3].first, ranges[3].second - ranges[3].first),
              "int (*compare)(const void *, const void *)");
    // A lone void means no parameters, whereas the "..." below counts as one.
    EXPECT_TRUE(SignatureParameters("int rand(void)").empty());
    const std::string_view printfSig = "int printf(const char *format, ...)";
    const auto p = SignatureParameters(printfSig);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(printfSig.substr(p[1].first, p[1].second - p[1].first), "...");
}
