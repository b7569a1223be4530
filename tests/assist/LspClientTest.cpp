/*
 * Tests the two layers under the language server without a process. CLspFrameReader cuts a byte
 * stream into message bodies by their Content-Length header, and CLspClient builds on such frames
 * to match answers to requests by id. What the client sends goes into a string through its
 * callback, and what the server would say is passed to Receive, so the tests decide the order and
 * content of the exchange.
 */
#include "assist/CLspClient.h"

#include <gtest/gtest.h>

namespace {

// Decodes what the client has sent. A frame the reader refuses fails the test, and the bodies must
// be valid JSON because the parse result is used unchecked.
std::vector<CJson> Messages(const std::string& bytes)
{
    std::vector<CJson> messages;
    CLspFrameReader reader;
    EXPECT_TRUE(reader.Feed(bytes, [&](std::string_view body) { messages.push_back(*CJson::Parse(body)); }));
    return messages;
}

std::string Frame(std::string_view body)
{
    return EncodeLspFrame(body);
}

} // namespace

TEST(LspFrameReader, MessagesArriveWholeHoweverTheBytesAreCut)
{
    // The middle frame has an extra header first and writes content-length in small letters, as
    // header names ignore case. Its length counts bytes: {"b":"中"} has 9 characters but 11 bytes,
    // since 中 takes three.
    const std::string stream = Frame(R"({"a":1})") + "Content-Type: x\r\ncontent-length: 11\r\n\r\n{\"b\":\"中\"}" +
                               Frame("{}");
    // A piece of 1 byte cuts through headers, line ends and the inside of 中; the full size
    // delivers three messages in one call.
    for (size_t piece : {size_t(1), size_t(3), size_t(7), stream.size()}) {
        CLspFrameReader reader;
        std::vector<std::string> bodies;
        for (size_t at = 0; at < stream.size(); at += piece)
            ASSERT_TRUE(reader.Feed(std::string_view(stream).substr(at, piece),
                                    [&](std::string_view body) { bodies.emplace_back(body); }));
        EXPECT_EQ(bodies, (std::vector<std::string>{R"({"a":1})", "{\"b\":\"中\"}", "{}"})) << piece;
    }
}

TEST(LspFrameReader, GarbageBreaksTheStreamForGood)
{
    // Four ways to break the framing: a header block without a length, a length that is no number,
    // one that is far too large, and 5000 bytes in which no header ever ends.
    for (const std::string garbage : {std::string("hello there\r\n\r\n"), std::string("Content-Length: x\r\n\r\n"),
                                      std::string("Content-Length: 99999999999\r\n\r\n"), std::string(5000, 'z')}) {
        CLspFrameReader reader;
        EXPECT_FALSE(reader.Feed(garbage, [](std::string_view) {})) << garbage.substr(0, 30);
        // Once out of step the reader can't know where a message begins, so even a good frame is
        // refused until Reset.
        EXPECT_FALSE(reader.Feed(Frame("{}"), [](std::string_view) { FAIL(); }));
        reader.Reset();
        EXPECT_TRUE(reader.Feed(Frame("{}"), [](std::string_view) {}));
    }
}

// An exchange as clangd had it, replayed: answers out of order, a notification, a
// request from the server, a cancelled request whose answer still comes.
TEST(LspClient, RecordedExchange)
{
    std::string sent;
    CLspClient client([&](std::string_view bytes) { sent += bytes; });
    std::vector<std::string> events;
    client.SetNotificationHandler([&](const std::string& method, const CJson& params) {
        events.push_back(method + " " + params["uri"].AsString());
    });
    const int hover = client.Request("textDocument/hover", CJson::Object({{"x", 1}}), [&](const SLspResponse& r) {
        events.push_back("hover " + std::string(r.ok ? "ok " : "failed ") + r.result["contents"]["value"].AsString());
    });
    const int completion = client.Request("textDocument/completion", CJson::Object(), [&](const SLspResponse&) {
        events.push_back("completion answered");
    });
    const int definition = client.Request("textDocument/definition", CJson::Object(), [&](const SLspResponse& r) {
        events.push_back("definition " + std::to_string(r.errorCode) + " " + r.errorMessage);
    });
    EXPECT_EQ(client.PendingCount(), 3u);
    // Cancelling forgets the callback at once and also tells the server, which may answer all the
    // same.
    client.Cancel(completion);
    EXPECT_FALSE(client.IsPending(completion));

    const std::vector<CJson> out = Messages(sent);
    // Three requests and the cancel notification, in the order they were made.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].Dump(), R"({"jsonrpc":"2.0","id":)" + std::to_string(hover) +
                                 R"(,"method":"textDocument/hover","params":{"x":1}})");
    EXPECT_EQ(out[3]["method"].AsString(), "$/cancelRequest");
    EXPECT_EQ(out[3]["params"]["id"].AsInt(), completion);
    sent.clear();

    // The answers come in another order than the requests, so only the id can lead them to the
    // right callback. The cancelled completion is answered too, and that must have no effect.
    const std::string server =
        Frame(R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///a.c","diagnostics":[]}})") +
        Frame(R"({"jsonrpc":"2.0","id":)" + std::to_string(definition) + R"(,"error":{"code":-32602,"message":"bad position"}})") +
        Frame(R"({"jsonrpc":"2.0","id":"tok","method":"window/workDoneProgress/create","params":{"token":"x"}})") +
        Frame(R"({"jsonrpc":"2.0","id":)" + std::to_string(completion) + R"(,"error":{"code":-32800,"message":"cancelled"}})") +
        Frame("this is not json") +
        Frame(R"({"jsonrpc":"2.0","id":)" + std::to_string(hover) + R"(,"result":{"contents":{"kind":"plaintext","value":"int n"}}})");
    // A body that is not JSON is passed over without breaking the stream: its frame was sound, so
    // the next message still starts at a known place.
    EXPECT_TRUE(client.Receive(server));
    EXPECT_EQ(events, (std::vector<std::string>{"textDocument/publishDiagnostics file:///a.c",
                                                "definition -32602 bad position", "hover ok int n"}));
    // The server's own request got an empty answer with its id.
    const std::vector<CJson> replies = Messages(sent);
    ASSERT_EQ(replies.size(), 1u);
    // The id goes back as the text "tok" it came as; ids made by the server need not be numbers.
    EXPECT_EQ(replies[0].Dump(), R"({"jsonrpc":"2.0","id":"tok","result":null})");
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(LspClient, HeldMessagesWaitInOrderAndUrgentOnesPass)
{
    std::string sent;
    CLspClient client([&](std::string_view bytes) { sent += bytes; });
    client.Hold();
    client.Notify("first", CJson());
    // The last argument marks the request as urgent, so it passes the hold. An opening handshake
    // needs this, since ordinary messages may only follow once it is done.
    client.Request("init", CJson(), nullptr, true);
    client.Request("second", CJson(), nullptr);
    std::vector<std::string> methods;
    for (const CJson& m : Messages(sent))
        methods.push_back(m["method"].AsString());
    EXPECT_EQ(methods, std::vector<std::string>{"init"});
    // sent is not cleared in between, so the list below shows the full order: the two urgent
    // messages at once, then the held ones in the order they were given.
    client.Notify("urgent", CJson(), true);
    client.Release();
    methods.clear();
    for (const CJson& m : Messages(sent))
        methods.push_back(m["method"].AsString());
    EXPECT_EQ(methods, (std::vector<std::string>{"init", "urgent", "first", "second"}));
}

TEST(LspClient, AServerThatGoesAwayAnswersEveryOpenRequestAsFailed)
{
    CLspClient client([](std::string_view) {});
    int failures = 0;
    for (int i = 0; i < 3; ++i)
        client.Request("x", CJson(), [&](const SLspResponse& r) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.errorCode, CLspClient::kServerGone);
            ++failures;
            // A handler that asks again must not disturb the ones still to be failed.
            client.Request("again", CJson(), nullptr);
        });
    // Runs the three callbacks with kServerGone while they add new requests, so the set of open
    // requests changes during the call. The count of 3 shows that none was missed or called twice.
    client.FailAll("gone");
    EXPECT_EQ(failures, 3);
    EXPECT_FALSE(client.Receive("garbage without a header\r\n\r\n"));
}
