/*
 * Runs CLanguageServer against a real clangd and against commands that are missing or don't speak
 * the protocol. A document is handed over with SyncDocument, requests are then queued with
 * callbacks, and repeated calls of Pump carry the exchange until the callbacks have set the
 * variables that a test waits for. Positions are computed from the text of kProgram, so they
 * follow when the program is changed. The fault tests check that a request is still answered, as
 * failed, when the server dies or can't be used.
 */
#include "assist/CLanguageServer.h"
#include "TextLines.h"
#include "assist/LspPositions.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A realistic student program with Chinese in its code lines.
constexpr std::string_view kProgram = R"(#include <stdio.h>
#include <string.h>

#define MAX_STUDENTS 50

struct Student {
    char name[20];
    int score;
    double average;
};

enum Grade { GRADE_A, GRADE_B };

int student_count = 0;
struct Student students[MAX_STUDENTS];

double mean(const struct Student *list, int count)
{
    double sum = 0;
    for (int i = 0; i < count; i++)
        sum += list[i].score;
    return count ? sum / count : 0;
}

int main(void)
{
    struct Student *p = &students[0];
    int 计数器_unused = 0;
    int local_total = 0;
    printf("名字：%s\n", p->na);
    double m = mean(students, );
    printf("%f\n", mean(students, student_count));
    loc;
    return 0;
}
)";

// Where a text is in kProgram: line and byte column just after it.
SLspPosition After(std::string_view needle, ELspOffsets offsets = ELspOffsets::Utf16)
{
    // The first line that holds the needle wins, so a needle must be chosen to occur first where
    // it is meant. "    loc" with its four spaces skips "int local_total" and finds the lone
    // "loc;". For "p->na" the column is 27 in UTF-16 units but 33 in bytes, because 名字： takes 3
    // units and 9 bytes.
    const auto lines = Lines(kProgram);
    for (size_t l = 0; l < lines.size(); ++l) {
        const size_t at = lines[l].find(needle);
        if (at != std::string_view::npos)
            return {int(l), ByteToLspColumn(lines[l], int(at + needle.size()), offsets)};
    }
    // Marks the test as failed but goes on with position 0, 0, since a function that returns a
    // value can't use the fatal macros.
    ADD_FAILURE() << needle;
    return {};
}

// Gives a test its own server with kProgram already synced. Where clangd is not installed, SetUp
// skips the test before m_server is made, so the test body never meets the null pointer.
class LanguageServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists("/usr/bin/clangd"))
            GTEST_SKIP() << "clangd is not installed";
        m_server = std::make_unique<CLanguageServer>(CLanguageServer::SOptions{});
        m_server->SyncDocument(kUri, Lines(kProgram));
    }

    // Pumps the server until done() or about a minute has passed (a loaded machine).
    template <typename Done>
    void WaitFor(Done done)
    {
        // A steady clock keeps the wait right when the system time is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        // done() is asked before the first Pump, so answers that have already come cost no wait.
        while (!done() && std::chrono::steady_clock::now() < deadline)
            m_server->Pump(100);
        ASSERT_TRUE(done()) << "no answer from clangd";
    }

    // The folder must exist: clangd works in the document's folder.
    static constexpr const char* kUri = "file:///tmp/%E5%AD%A6%E7%94%9F.c";
    std::unique_ptr<CLanguageServer> m_server;
};

std::vector<std::string> LabelsOf(const std::vector<SCompletionItem>& items)
{
    std::vector<std::string> labels;
    for (const auto& item : items)
        labels.push_back(item.label);
    return labels;
}

} // namespace

TEST_F(LanguageServerTest, CompletesMembersLocalsAndTellsParameters)
{
    // An optional tells "not answered yet" from "answered with an empty list", which a plain
    // vector could not.
    std::optional<std::vector<SCompletionItem>> members, locals;
    // The member after "->" in a line holding Chinese: the column is in UTF-16 units.
    m_server->RequestCompletion(kUri, After("p->na"), [&](bool ok, std::vector<SCompletionItem> items) {
        EXPECT_TRUE(ok);
        members = std::move(items);
    });
    m_server->RequestCompletion(kUri, After("    loc"), [&](bool ok, std::vector<SCompletionItem> items) {
        EXPECT_TRUE(ok);
        locals = std::move(items);
    });
    std::optional<SSignature> signature;
    // The signature may rightly be empty in a successful answer, so it can't show that the answer
    // has come; this flag does.
    bool signatureDone = false;
    // The position is just after the first comma of the unfinished call, which makes the second
    // parameter, index 1, the active one.
    m_server->RequestSignatureHelp(kUri, After("mean(students, "), [&](bool ok, std::optional<SSignature> s) {
        EXPECT_TRUE(ok);
        signature = std::move(s);
        signatureDone = true;
    });
    // The three requests are open together, and the wait does not depend on the order of their
    // answers.
    WaitFor([&] { return members && locals && signatureDone; });

    const auto memberLabels = LabelsOf(*members);
    EXPECT_NE(std::find(memberLabels.begin(), memberLabels.end(), "name"), memberLabels.end());
    EXPECT_EQ(std::find(memberLabels.begin(), memberLabels.end(), "main"), memberLabels.end()) << "members only";
    const auto name = std::find_if(members->begin(), members->end(), [](const auto& i) { return i.label == "name"; });
    EXPECT_EQ(name->kind, ECompletionKind::Field);
    EXPECT_NE(name->detail.find("char"), std::string::npos) << name->detail;

    const auto localLabels = LabelsOf(*locals);
    EXPECT_NE(std::find(localLabels.begin(), localLabels.end(), "local_total"), localLabels.end());

    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->activeParameter, 1);
    ASSERT_EQ(signature->parameters.size(), 2u);
    // A parameter is a pair of begin and end offsets into the label, not a text of its own.
    const auto [b, e] = signature->parameters[1];
    EXPECT_EQ(signature->label.substr(b, e - b), "int count");
    EXPECT_EQ(signature->label.substr(0, 5), "mean(");
}

TEST_F(LanguageServerTest, GoesToDefinitionsHoversAndOutlinesTheFile)
{
    std::optional<SLspLocation> definition;
    bool definitionDone = false;
    // "mean" where it is called, in main, goes to its definition above.
    m_server->RequestDefinition(kUri, After("\", mea"), [&](bool ok, std::optional<SLspLocation> location) {
        EXPECT_TRUE(ok);
        definition = location;
        definitionDone = true;
    });
    std::string hover;
    bool hoverDone = false;
    // The position is inside the name student_count, not at its start: a hover must work anywhere
    // on a word.
    m_server->RequestHover(kUri, After("int student_c"), [&](bool ok, std::string text) {
        EXPECT_TRUE(ok);
        hover = text;
        hoverDone = true;
    });
    std::optional<std::vector<SOutlineItem>> outline;
    m_server->RequestOutline(kUri, [&](bool ok, std::vector<SOutlineItem> items) {
        EXPECT_TRUE(ok);
        outline = std::move(items);
    });
    WaitFor([&] { return definitionDone && hoverDone && outline.has_value(); });

    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->uri, kUri);
    EXPECT_EQ(PathFromUri(definition->uri), "/tmp/学生.c");
    // The path has to turn back into exactly the URI the document was opened with, as the server's
    // answers are matched by that text.
    EXPECT_EQ(FileUri("/tmp/学生.c"), kUri);
    EXPECT_EQ(definition->position.line, After("double mea").line);
    // The definition is placed at the name, not at the return type: "double " takes 7 columns.
    EXPECT_EQ(definition->position.character, 7);
    EXPECT_NE(hover.find("int"), std::string::npos) << hover;

    std::vector<std::string> names;
    for (const auto& item : *outline)
        names.push_back(item.name);
    // Macros come from our own scan; the server gives the rest in file order.
    auto items = *outline;
    MergeOutline(items, FindMacroDefinitions(Lines(kProgram)));
    std::vector<std::pair<std::string, EOutlineKind>> merged;
    for (const auto& item : items)
        merged.emplace_back(item.name, item.kind);
    // Only top-level names are expected: neither struct members such as score nor enumerators such
    // as GRADE_A appear.
    const std::vector<std::pair<std::string, EOutlineKind>> expected = {
        {"MAX_STUDENTS", EOutlineKind::Macro}, {"Student", EOutlineKind::Struct},
        {"Grade", EOutlineKind::Enum},          {"student_count", EOutlineKind::Variable},
        {"students", EOutlineKind::Variable},   {"mean", EOutlineKind::Function},
        {"main", EOutlineKind::Function},
    };
    EXPECT_EQ(merged, expected);
}

TEST_F(LanguageServerTest, EditsReachTheServerAndTheDocumentCanBeClosed)
{
    std::string text(kProgram);
    // 15 is the length of "int local_total". The lone "loc;" stays as it was, so the same needle
    // still finds the place to complete.
    text.replace(text.find("int local_total"), 15, "int renamed_total");
    // A second sync under the same URI passes the changed text on to the server that already holds
    // the document.
    m_server->SyncDocument(kUri, Lines(text));
    std::optional<std::vector<SCompletionItem>> items;
    m_server->RequestCompletion(kUri, After("    loc"), [&](bool, std::vector<SCompletionItem> i) { items = std::move(i); });
    WaitFor([&] { return items.has_value(); });
    const auto labels = LabelsOf(*items);
    // The old name could still be offered only if the server were working on the text from before
    // the edit.
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "local_total"), labels.end());
    m_server->CloseDocument(kUri);
    m_server->Stop();
    EXPECT_FALSE(m_server->IsReady());
}

// A server that dies (a crash, a kill) fails what was open; the next request starts a new
// one, which gets the document again.
TEST_F(LanguageServerTest, AServerThatDiesIsStartedAgainAtTheNextNeed)
{
    int lost = 0;
    m_server->onServerLost = [&] { ++lost; };
    std::optional<bool> open;
    m_server->RequestHover(kUri, After("int student_c"), [&](bool ok, std::string) { open = ok; });
    // The check must be fatal: kill with process id 0 would signal the test's own process group,
    // and with -1 nearly everything the user runs.
    ASSERT_GT(m_server->ProcessId(), 0);
    // SIGKILL can't be caught, so the server has no chance to say goodbye. No Pump has run since
    // the request, so its callback is still waiting.
    kill(m_server->ProcessId(), SIGKILL);
    WaitFor([&] { return open.has_value(); });
    // The open request is answered as failed rather than dropped, and the loss is reported once,
    // not once per request.
    EXPECT_FALSE(*open);
    EXPECT_EQ(lost, 1);

    // Syncs again after the loss, so that the completion below is answered from the full text by a
    // new process.
    m_server->SyncDocument(kUri, Lines(kProgram));
    std::optional<std::vector<SCompletionItem>> items;
    m_server->RequestCompletion(kUri, After("    loc"), [&](bool ok, std::vector<SCompletionItem> i) {
        EXPECT_TRUE(ok);
        items = std::move(i);
    });
    WaitFor([&] { return items.has_value(); });
    const auto labels = LabelsOf(*items);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "local_total"), labels.end());
}

// A server that is missing, or that says something other than the protocol: every
// request is answered as failed, nothing hangs, and after a few tries it is not started
// again.
TEST(LanguageServerFaults, MissingOrGarbageServersFailQuietly)
{
    CLanguageServer missing({"/nonexistent/clangd", {}, {}});
    bool answered = false;
    missing.RequestCompletion("file:///a.c", {0, 0}, [&](bool ok, std::vector<SCompletionItem>) {
        EXPECT_FALSE(ok);
        answered = true;
    });
    // No Pump has run: a server that can't be started fails the request before RequestCompletion
    // returns.
    EXPECT_TRUE(answered);

    // "yes" answers anything with endless lines of "y": garbage framing.
    CLanguageServer garbage({"yes", {}, {}});
    int lost = 0;
    garbage.onServerLost = [&] { ++lost; };
    // One round more than the allowed starts. The first kMaxStarts rounds each start the command
    // and lose it; in the last one nothing is started, yet the request must still be answered as
    // failed.
    for (int attempt = 0; attempt < CLanguageServer::kMaxStarts + 1; ++attempt) {
        bool failed = false;
        garbage.RequestHover("file:///a.c", {0, 0}, [&](bool ok, std::string) {
            EXPECT_FALSE(ok);
            failed = true;
        });
        // Waits at most 100 × 50 ms = 5 s per round, and not at all when the request has failed at
        // once.
        for (int i = 0; i < 100 && !failed; ++i)
            garbage.Pump(50);
        EXPECT_TRUE(failed) << attempt;
    }
    // Equal to the number of starts, not of requests: the extra round lost no server because none
    // was started.
    EXPECT_EQ(lost, CLanguageServer::kMaxStarts);
    EXPECT_TRUE(garbage.HasGivenUp());
}
