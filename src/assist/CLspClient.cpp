/*
 * Frames, sends and matches JSON-RPC messages. Outgoing ones pass from Request or Notify to Send,
 * which encodes a frame and either hands it to m_send or queues it in m_heldBytes. Incoming bytes
 * go from Receive through the frame reader to Dispatch, which finds the handler in m_pending by
 * id. An entry leaves m_pending by its answer, by Cancel or by FailAll, and is gone from there
 * before its handler runs, which keeps a handler from running twice.
 */
#include "assist/CLspClient.h"

#include "platform/TrimBlanks.h"

#include <charconv>
#include <vector>

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

void CLspFrameReader::Reset()
{
    m_buffer.clear();
    m_consumed = 0;
    m_failed = false;
}

// m_consumed marks where the unread bytes begin. A body of {} comes as a 17-byte header line, 4
// bytes of line ends and 2 of body: headerEnd is 17, bodyStart 21, and m_consumed moves on by 23.
// A message that is not complete stays in the buffer, and its headers are read again on the next
// call.
bool CLspFrameReader::Feed(std::string_view bytes, const std::function<void(std::string_view)>& onMessage)
{
    if (m_failed)
        return false;
    m_buffer.append(bytes);
    for (;;) {
        const std::string_view rest = std::string_view(m_buffer).substr(m_consumed);
        const size_t headerEnd = rest.find("\r\n\r\n");
        if (headerEnd == std::string_view::npos) {
            // A header block is a line or two; one that keeps growing is not a header.
            if (rest.size() > 4096) {
                m_failed = true;
                return false;
            }
            break;
        }
        size_t length = 0;
        bool haveLength = false;
        std::string_view headers = rest.substr(0, headerEnd);
        while (!headers.empty()) {
            const size_t lineEnd = headers.find("\r\n");
            const std::string_view line = headers.substr(0, lineEnd);
            headers = lineEnd == std::string_view::npos ? std::string_view() : headers.substr(lineEnd + 2);
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                m_failed = true;
                return false;
            }
            if (EqualsNoCase(TrimBlanks(line.substr(0, colon)), "Content-Length")) {
                const std::string_view value = TrimBlanks(line.substr(colon + 1));
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
                // The whole value has to be a number: 12x, an empty value or one too large for
                // size_t leaves haveLength false. A repeated header overrides the earlier one.
                haveLength = error == std::errc() && end == value.data() + value.size();
            }
        }
        // Checked before waiting for the body, or a wild length would keep the buffer growing.
        if (!haveLength || length > kMaxMessage) {
            m_failed = true;
            return false;
        }
        const size_t bodyStart = headerEnd + 4;
        if (rest.size() - bodyStart < length)
            break;
        // The view points into m_buffer, so onMessage must copy what it keeps and must not call
        // Feed or Reset.
        onMessage(rest.substr(bodyStart, length));
        m_consumed += bodyStart + length;
    }
    // Keep the buffer from growing with everything ever received.
    if (m_consumed > 0 && m_consumed * 2 >= m_buffer.size()) {
        // At least half is spent, so no more bytes are moved than dropped: with 60 of 100
        // consumed, 40 move to the front.
        m_buffer.erase(0, m_consumed);
        m_consumed = 0;
    }
    return true;
}

std::string EncodeLspFrame(std::string_view body)
{
    std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    frame.append(body);
    return frame;
}

void CLspClient::Send(const CJson& message, bool bUrgent)
{
    if (m_held && !bUrgent)
        m_heldBytes += EncodeLspFrame(message.Dump());
    else if (m_send)
        m_send(EncodeLspFrame(message.Dump()));
}

void CLspClient::Release()
{
    // The hold ends and the queue is emptied before sending, so a message sent from inside m_send
    // goes straight out instead of queuing with nothing left to release it.
    m_held = false;
    std::string bytes;
    bytes.swap(m_heldBytes);
    if (!bytes.empty() && m_send)
        m_send(bytes);
}

int CLspClient::Request(std::string_view method, CJson params, ResponseHandler done, bool bUrgent)
{
    const int id = m_nextId++;
    m_pending.emplace(id, std::move(done));
    CJson message = CJson::Object({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}});
    message.Set("params", std::move(params));
    Send(message, bUrgent);
    return id;
}

void CLspClient::Notify(std::string_view method, CJson params, bool bUrgent)
{
    CJson message = CJson::Object({{"jsonrpc", "2.0"}, {"method", method}});
    message.Set("params", std::move(params));
    Send(message, bUrgent);
}

void CLspClient::Cancel(int id)
{
    // An unknown or answered id sends nothing. The notice is not urgent, so for a held request it
    // queues behind the request it cancels.
    if (m_pending.erase(id) == 0)
        return;
    Notify("$/cancelRequest", CJson::Object({{"id", id}}));
}

bool CLspClient::Receive(std::string_view bytes)
{
    // Handlers may send more requests or cancel others; collect first, then dispatch.
    std::vector<std::string> messages;
    const bool ok = m_reader.Feed(bytes, [&](std::string_view body) { messages.emplace_back(body); });
    for (const std::string& body : messages)
        Dispatch(body);
    return ok;
}

void CLspClient::Dispatch(std::string_view body)
{
    const std::optional<CJson> parsed = CJson::Parse(body);
    if (!parsed || !parsed->IsObject())
        return; // one bad message is skipped; the framing around it was sound
    const CJson& message = *parsed;
    const CJson* method = message.Find("method");
    const CJson* id = message.Find("id");
    if (method && method->IsString()) {
        if (id) {
            // A request from the server (progress tokens, capability registration): we offer
            // none of these, and an empty answer keeps it from waiting on us.
            CJson reply = CJson::Object({{"jsonrpc", "2.0"}});
            reply.Set("id", *id);
            reply.Set("result", CJson());
            // Passes the hold, since a server waiting for this reply might not get to the answer
            // that ends the hold.
            Send(reply, true);
        } else if (m_onNotification) {
            m_onNotification(method->AsString(), message["params"]);
        }
        return;
    }
    if (!id || !id->IsNumber())
        return;
    // An id that is not a whole int becomes -1, which m_pending cannot hold because ids count from
    // 1.
    const auto found = m_pending.find(id->AsInt(-1));
    if (found == m_pending.end())
        return; // cancelled, or never ours
    // Taken out before it runs, so the handler may send requests or cancel its own id without
    // disturbing the entry in use.
    ResponseHandler handler = std::move(found->second);
    m_pending.erase(found);
    SLspResponse response;
    if (const CJson* error = message.Find("error")) {
        response.errorCode = (*error)["code"].AsInt();
        response.errorMessage = (*error)["message"].AsString();
    } else {
        response.ok = true;
        response.result = message["result"];
    }
    if (handler)
        handler(response);
}

void CLspClient::FailAll(std::string_view why)
{
    std::map<int, ResponseHandler> pending;
    // Swapped out first, so a handler that sends a request does not alter the map being walked.
    // Handlers run in order of id, oldest request first.
    pending.swap(m_pending);
    for (auto& [id, handler] : pending) {
        SLspResponse response;
        response.errorCode = kServerGone;
        response.errorMessage = std::string(why);
        if (handler)
            handler(response);
    }
    m_reader.Reset();
    m_heldBytes.clear();
    m_held = false;
}
