#pragma once

// A browser extension's side of the companion protocol: an HTTP POST to 127.0.0.1, and a
// problem as the extension really sends it.

#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace companionhttp {

// Sends request to 127.0.0.1:port as one HTTP client would and returns the whole answer.
inline std::string Send(int port, const std::string& request)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return "no connection";
    }
    std::size_t done = 0;
    while (done < request.size()) {
        const ssize_t n = ::send(s, request.data() + done, request.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::shutdown(s, SHUT_WR);
    std::string answer;
    char chunk[4096];
    ssize_t n;
    while ((n = ::recv(s, chunk, sizeof chunk, 0)) > 0)
        answer.append(chunk, std::size_t(n));
    ::close(s);
    return answer;
}

inline std::string Post(const std::string& body)
{
    return "POST / HTTP/1.1\r\nHost: localhost:27121\r\nContent-Type: application/json\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline const char* const kRecorded =
    R"({"name":"B. 最大值","group":"洛谷","url":"https://www.luogu.com.cn/problem/P1","interactive":false,)"
    R"("memoryLimit":512,"timeLimit":1500,"tests":[{"input":"3\n1 5 2\n","output":"5\n"}],)"
    R"("testType":"single","input":{"type":"stdin"},"output":{"type":"stdout"},"batch":{"id":"b1","size":1}})";

} // namespace companionhttp
