#pragma once

#include "assist/CJson.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

// Cuts the server's byte stream into messages: "Content-Length: N" headers, a blank line,
// N bytes of JSON. Garbage (a header block without a sane length) puts the reader into a
// failed state that only Reset clears: the stream cannot be resynchronised.
class CLspFrameReader {
public:
    // Takes bytes as they come; complete message bodies are handed to onMessage in order.
    // Returns false when the stream is broken.
    bool Feed(std::string_view bytes, const std::function<void(std::string_view body)>& onMessage);
    bool Failed() const { return m_failed; }
    void Reset();

    static constexpr size_t kMaxMessage = 64u << 20;

private:
    std::string m_buffer;
    size_t m_consumed = 0;
    bool m_failed = false;
};

// One frame around a message body.
std::string EncodeLspFrame(std::string_view body);

// The answer to a request: its result, or an error (code and message) when the server
// failed it, the request was cancelled or the server went away.
struct SLspResponse {
    bool ok = false;
    CJson result;
    int errorCode = 0;
    std::string errorMessage;
};

// JSON-RPC over a byte stream: requests with ids and their answers, notifications both
// ways, cancellation. Knows nothing of processes: bytes go out through the send function
// and come in through Receive, all on one thread.
class CLspClient {
public:
    using SendFunction = std::function<void(std::string_view bytes)>;
    using ResponseHandler = std::function<void(const SLspResponse&)>;
    using NotificationHandler = std::function<void(const std::string& method, const CJson& params)>;

    static constexpr int kRequestCancelled = -32800;
    static constexpr int kServerGone = -32099;

    explicit CLspClient(SendFunction send) : m_send(std::move(send)) {}

    // Sends a request; done is called once with its response (never from inside Request).
    // bUrgent passes a hold (the initialisation that the hold waits for).
    int Request(std::string_view method, CJson params, ResponseHandler done, bool bUrgent = false);
    void Notify(std::string_view method, CJson params, bool bUrgent = false);
    // Asks the server to drop the request and forgets its handler at once: a late answer is
    // ignored, so a stale completion list never reaches the screen.
    void Cancel(int id);
    // Bytes from the server. Returns false when the stream is garbage.
    bool Receive(std::string_view bytes);
    // The server went away: every open request is answered with kServerGone.
    void FailAll(std::string_view why);

    // While held, messages queue in order instead of going out (a server may not be
    // spoken to before it answered its initialisation); Release sends them.
    void Hold() { m_held = true; }
    void Release();

    void SetNotificationHandler(NotificationHandler handler) { m_onNotification = std::move(handler); }
    size_t PendingCount() const { return m_pending.size(); }
    bool IsPending(int id) const { return m_pending.count(id) != 0; }

private:
    void Dispatch(std::string_view body);
    void Send(const CJson& message, bool bUrgent = false);

    SendFunction m_send;
    NotificationHandler m_onNotification;
    CLspFrameReader m_reader;
    std::map<int, ResponseHandler> m_pending;
    int m_nextId = 1;
    bool m_held = false;
    std::string m_heldBytes;
};
