/*
 * Accepts HTTP requests on a loopback port, one connection at a time, and hands each problem found
 * in a POST body to a callback. Start binds the socket, opens a wake pipe and launches a thread in
 * Serve, which waits on both descriptors and passes accepted connections to Answer. Answer reads
 * the header, then the body, parses it, tells onProblem or onRejected, and replies last. Stop
 * writes to the pipe and joins the thread before closing what it was using. The callbacks are read
 * on that thread without a lock, so they have to be set before Start.
 */
#include "judge/CCompanionListener.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Checked before each further read, so the buffer can pass it by up to one 64 KB chunk before the
// request is refused.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// Applies to each wait for more bytes, not to the request as a whole.
constexpr int kReadTimeoutMs = 5000;

void Reply(int connection, const char* status, const std::string& text)
{
    const std::string response = std::string("HTTP/1.1 ") + status +
                                 "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text;
    std::size_t done = 0;
    while (done < response.size()) {
        // send may take only part of the text, hence done. MSG_NOSIGNAL turns a connection closed
        // by the peer into an error return; SIGPIPE would by default end the whole process.
        const ssize_t n = ::send(connection, response.data() + done, response.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

// Appends what arrives within the timeout; false on the peer's end, an error or a timeout.
bool ReadMore(int connection, std::string& data)
{
    pollfd p{connection, POLLIN, 0};
    if (::poll(&p, 1, kReadTimeoutMs) <= 0)
        return false;
    char chunk[65536];
    ssize_t n;
    do
        n = ::recv(connection, chunk, sizeof chunk, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    data.append(chunk, std::size_t(n));
    return true;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

} // namespace

bool CCompanionListener::Start(int port, std::string& error)
{
    Stop();
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        error = std::string("无法监听：") + std::strerror(errno);
        return false;
    }
    const int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // this machine only
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 0 || port > 65535 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s, 8) != 0) {
        error = "无法监听 127.0.0.1:" + std::to_string(port) + "：" + std::strerror(errno) +
                "。端口可能已被其他程序占用，请换一个端口。";
        ::close(s);
        return false;
    }
    // With port 0 the kernel picks a free port; asking the socket for its address is how that
    // number reaches Port().
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        error = std::string("无法监听：") + std::strerror(errno);
        ::close(s);
        return false;
    }
    // Set only once nothing can fail but the thread, and before the thread starts, because Serve
    // reads it. IsListening and Stop use it as the sign of a running listener.
    m_socket = s;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void CCompanionListener::Stop()
{
    if (m_socket < 0)
        return;
    (void)!::write(m_wake[1], "x", 1);
    // The join comes before the closes: a descriptor closed while Serve still polls it could be
    // reused for something else. Callbacks run on the joined thread, so Stop has to be called from
    // another one.
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_socket);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    m_socket = -1;
    m_wake[0] = m_wake[1] = -1;
}

void CCompanionListener::Serve()
{
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the socket, so a stop wins over a waiting connection. The byte is left
        // unread, as Stop closes the pipe.
        if (fds[1].revents)
            return;
        if (!fds[0].revents)
            continue;
        const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Answer(connection);
        ::close(connection);
    }
}

void CCompanionListener::Answer(int connection)
{
    const auto reject = [&](const char* status, const std::string& why) {
        // Told before the answer, so that whoever sent it finds the refusal already known.
        if (onRejected)
            onRejected(why);
        Reply(connection, status, why);
    };
    std::string data;
    std::size_t headerEnd;
    // The whole buffer is searched again after each read, so a blank line split between two chunks
    // is still found.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHeaderBytes)
            return reject("431 Request Header Fields Too Large", "请求头太长。");
        if (!ReadMore(connection, data))
            return reject("400 Bad Request", "请求不完整。");
    }
    const std::string head = data.substr(0, headerEnd);
    if (head.rfind("POST ", 0) != 0)
        return reject("405 Method Not Allowed", "只接受 POST 请求。");
    long long length = -1;
    // Starts at the end of the request line. In "POST / HTTP/1.1", CR LF, "Host: a", lineStart is
    // 15 and the first header is taken from 17. The last header has no CR LF left in head, so npos
    // there means "to the end".
    std::size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos) {
        const std::size_t lineEnd = head.find("\r\n", lineStart + 2);
        const std::string line = head.substr(lineStart + 2, lineEnd == std::string::npos ? std::string::npos
                                                                                           : lineEnd - lineStart - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && Lower(line.substr(0, colon)) == "content-length") {
            const std::string value = line.substr(colon + 1);
            char* end = nullptr;
            length = std::strtoll(value.c_str(), &end, 10);
            if (end == value.c_str() || length < 0)
                return reject("400 Bad Request", "Content-Length 无效。");
        }
        // Chunked bodies are not decoded here, so the length has to be known in advance.
        if (colon != std::string::npos && Lower(line.substr(0, colon)) == "transfer-encoding")
            return reject("411 Length Required", "请求必须给出 Content-Length。");
        lineStart = lineEnd;
    }
    if (length < 0)
        return reject("411 Length Required", "请求必须给出 Content-Length。");
    // Decided on the announced length, before more of the body is read into memory.
    if (std::size_t(length) > companion::kMaxBodyBytes)
        return reject("413 Payload Too Large", "题目数据太大（超过 " +
                                                   std::to_string(companion::kMaxBodyBytes / (1024 * 1024)) + " MB）。");
    // The last header read may already have brought part of the body; the loop fetches only the
    // rest.
    std::string body = data.substr(headerEnd + 4);
    while (body.size() < std::size_t(length))
        if (!ReadMore(connection, body))
            return reject("400 Bad Request", "题目数据不完整。");
    // Drops bytes that arrived beyond the announced length.
    body.resize(std::size_t(length));
    SCompanionProblem problem;
    std::string error;
    if (!companion::ParseProblem(body, problem, error))
        return reject("400 Bad Request", error);
    if (onProblem)
        onProblem(problem);
    Reply(connection, "200 OK", "");
}
