/*
 * Checks the functions that translate between the server's JSON and the program's own types, with
 * fixed texts in place of a server. They cover the compiler flags given to clangd, the several
 * shapes an answer may have, file URIs, and the built-in table of library functions that fills in
 * where the server has nothing to say. An answer without usable content gives an empty result.
 */
#include "assist/LspProtocol.h"

#include <gtest/gtest.h>

TEST(LspProtocol, TccsIncludeFoldersBecomeClangdsFallbackFlags)
{
    const char* output = "install: /usr/lib/x86_64-linux-gnu/tcc\n"
                         "include:\n"
                         "  /usr/lib/x86_64-linux-gnu/tcc/include\n"
                         "  /usr/local/include\n"
                         "  /usr/include\n"
                         "libraries:\n"
                         "  /usr/lib\n";
    // Only the lines under "include:" count; /usr/lib stands under "libraries:" and is left out.
    const auto dirs = TccIncludeDirs(output);
    EXPECT_EQ(dirs, (std::vector<std::string>{"/usr/lib/x86_64-linux-gnu/tcc/include", "/usr/local/include", "/usr/include"}));
    // tcc's own folder is in the list but not among the flags: its headers are made for tcc, and
    // clangd brings its own.
    EXPECT_EQ(FallbackFlagsFor(dirs),
              (std::vector<std::string>{"-xc", "-std=gnu11", "-isystem/usr/local/include", "-isystem/usr/include"}));
}

TEST(LspProtocol, AnswersInTheirVariousShapes)
{
    // A definition as a Location, a list of them, or a LocationLink.
    const auto location = ParseDefinition(*CJson::Parse(
        R"J([{"uri":"file:///a.c","range":{"start":{"line":3,"character":4},"end":{"line":3,"character":8}}}])J"));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->position.line, 3);
    const auto link = ParseDefinition(*CJson::Parse(
        R"J({"targetUri":"file:///b.c","targetSelectionRange":{"start":{"line":1,"character":2}}})J"));
    // The link form names its fields differently: the position is taken from the start of
    // targetSelectionRange.
    ASSERT_TRUE(link);
    EXPECT_EQ(link->uri, "file:///b.c");
    EXPECT_EQ(link->position.character, 2);
    EXPECT_FALSE(ParseDefinition(*CJson::Parse("[]")));
    EXPECT_FALSE(ParseDefinition(CJson()));

    // The lines of the code fence are dropped and the text between and after them is kept.
    EXPECT_EQ(ParseHover(*CJson::Parse(R"J({"contents":{"kind":"markdown","value":"```c\nint n\n```\n局部变量"}})J")),
              "int n\n局部变量");
    EXPECT_EQ(ParseHover(*CJson::Parse(R"J({"contents":["a", {"language":"c","value":"int b"}]})J")), "a\nint b");

    // clangd's label carries a leading space and the signature; the name is the filter text.
    const auto items = ParseCompletionResult(*CJson::Parse(
        R"J({"isIncomplete":false,"items":[{"label":" printf(const char *restrict format, ...)","kind":3,"detail":"int",
            "filterText":"printf","textEdit":{"newText":"printf","range":{}}},{"label":"","kind":1}]})J"));
    // The second item has an empty label and is dropped.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "printf");
    EXPECT_EQ(items[0].insertText, "printf");
    // Joins the return type from detail with the label, less its leading space, so the list can
    // show the short name and still tell the signature.
    EXPECT_EQ(items[0].detail, "int printf(const char *restrict format, ...)");
    EXPECT_EQ(items[0].kind, ECompletionKind::Function);

    const auto signature = ParseSignatureHelp(*CJson::Parse(
        R"J({"activeParameter":1,"activeSignature":5,"signatures":[{"label":"f(int a, char *b) -> int","parameters":[{"label":"int a"},{"label":"char *b"}]}]})J"));
    // The answer names signature 5 although it holds only one; that must still give a usable
    // signature.
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->activeParameter, 1);
    ASSERT_EQ(signature->parameters.size(), 2u);
    // In "f(int a, char *b)" the text "char *b" starts at offset 9 and is 7 long, so it ends at
    // 16.
    EXPECT_EQ(signature->parameters[1], std::make_pair(size_t(9), size_t(16)));
    EXPECT_FALSE(ParseSignatureHelp(*CJson::Parse(R"J({"signatures":[]})J")));
}

TEST(LspProtocol, FileUrisRoundTripWithChineseAndSpaces)
{
    // "%", "#" and "?" have a meaning of their own in a URI, so a path that holds them survives
    // only if they are encoded.
    for (const char* path : {"/home/学生/作业 1/a.c", "/tmp/a%b#c?.c", "/x/y.c"})
        EXPECT_EQ(PathFromUri(FileUri(path)), path) << path;
    EXPECT_EQ(FileUri("/a b/中.c"), "file:///a%20b/%E4%B8%AD.c");
    EXPECT_EQ(PathFromUri("http://x/y"), "");
}

TEST(LspProtocol, TheLibraryTableStandsInForTheServerAndAddsItsNotes)
{
    const auto scanf = LibrarySignature("scanf", 3);
    ASSERT_TRUE(scanf);
    // Argument 3 is past the two parameters in the table, so it is held at the last one, index 1.
    EXPECT_EQ(scanf->activeParameter, 1) << "every argument after the format is in the \"...\"";
    const auto [b, e] = scanf->parameters[size_t(scanf->activeParameter)];
    EXPECT_EQ(scanf->label.substr(b, e - b), "...");
    EXPECT_NE(scanf->doc.find("&"), std::string::npos);
    const auto strcpy = LibrarySignature("strcpy", 1);
    ASSERT_TRUE(strcpy);
    EXPECT_EQ(strcpy->activeParameter, 1);
    // A name outside the table gives no signature, so a student's own function is never described
    // as a library one.
    EXPECT_FALSE(LibrarySignature("mean", 0));

    SSignature fromServer;
    fromServer.label = "gets(char *s) -> char *";
    // The signature stays the server's; only the note is added, and for a name outside the table,
    // as with "mean" below, nothing is.
    AddLibraryNotes(fromServer, "gets");
    EXPECT_NE(fromServer.doc.find("fgets"), std::string::npos);
    SSignature mine;
    AddLibraryNotes(mine, "mean");
    EXPECT_TRUE(mine.doc.empty());

    EXPECT_NE(LibraryHoverText("pow").find("math.h"), std::string::npos);
    // The text on pow also speaks of "^", which in C is exclusive or and not a power: 2 ^ 3 is 1.
    EXPECT_NE(LibraryHoverText("pow").find("^"), std::string::npos);
    EXPECT_EQ(LibraryHoverText("nothing"), "");
}
