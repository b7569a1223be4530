/*
 * Runs a real listener on a local port and talks HTTP to it through Send, looking both at the raw
 * answer and at what the callbacks delivered. A good POST ends in onProblem and a 200 answer; a
 * bad request ends in onRejected and an error status whose text gives the reason. The last test
 * starts listeners by itself to check which addresses can reach them, what a taken port gives and
 * that Stop ends the service.
 */
#include "judge/CCompanionListener.h"

#include "support/CompanionHttp.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include <cstdio>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace companionhttp;

// Collects what the callbacks deliver. The tests look here as soon as Send returns, so the
// listener has to call back before its answer is complete.
struct Heard {
    std::mutex lock;
    std::vector<SCompanionProblem> problems;
    std::vector<std::string> refusals;
};

class CompanionListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener.onProblem = [this](const SCompanionProblem& p) {
            std::lock_guard guard(heard.lock);
            heard.problems.push_back(p);
        };
        listener.onRejected = [this](const std::string& why) {
            std::lock_guard guard(heard.lock);
            heard.refusals.push_back(why);
        };
        std::string error;
        // Port 0 lets the system pick a free port, which Port() then tells; a fixed number could
        // clash with another program. A failure here is fatal, so the test body is skipped.
        ASSERT_TRUE(listener.Start(0, error)) << error;
    }
    // Members are destroyed in reverse order, so the listener goes first. Declared the other way
    // round, its callbacks could still write to a Heard that no longer exists.
    Heard heard;
    CCompanionListener listener;
};

TEST_F(CompanionListenerTest, TakesARecordedProblem)
{
    const std::string answer = Send(listener.Port(), Post(kRecorded));
    // A search backwards from position 0 can only match at the very start, so this means "begins
    // with".
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK", 0), 0u) << answer;
    ASSERT_EQ(heard.problems.size(), 1u);
    EXPECT_EQ(heard.problems[0].name, "B. 最大值");
    EXPECT_EQ(heard.problems[0].tests.limits.timeLimitMs, 1500);
    EXPECT_EQ(heard.problems[0].tests.limits.memoryLimitMb, 512);
    ASSERT_EQ(heard.problems[0].tests.cases.size(), 1u);
    EXPECT_EQ(heard.problems[0].tests.cases[0].input, "3\n1 5 2\n");
    EXPECT_TRUE(heard.refusals.empty());
}

TEST_F(CompanionListenerTest, RefusesWhatIsNotAProblem)
{
    struct SBad {
        std::string request;
        const char* status;
        const char* why;
    };
    // Each request breaks one rule. The fourth promises 50 bytes of body but brings 8, and the
    // last stops before the blank line that ends the headers, so the two cuts must be told apart
    // from bad JSON.
    const SBad bad[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "405", "只接受 POST"},
        {"POST / HTTP/1.1\r\nHost: x\r\n\r\n{}", "411", "Content-Length"},
        {"POST / HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n", "413", "太大"},
        {"POST / HTTP/1.1\r\nContent-Length: 50\r\n\r\n{\"name\":", "400", "不完整"},
        {Post("{\"name\":\"A\",\"tests\":[{\"input\":1}]}"), "400", "第 1 个测试"},
        {Post("not json"), "400", "不是有效的 JSON"},
        {"POST / HTTP/1.1\r\nHost: x", "400", "请求不完整"},
    };
    for (const SBad& b : bad) {
        const std::string answer = Send(listener.Port(), b.request);
        EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + b.status, 0), 0u) << answer;
        EXPECT_NE(answer.find(b.why), std::string::npos) << answer;
    }
    EXPECT_TRUE(heard.problems.empty());
    // Every refusal reaches the program exactly once, besides the answer that the sender gets.
    EXPECT_EQ(heard.refusals.size(), std::size(bad));
    // Still listening after all of that.
    EXPECT_EQ(Send(listener.Port(), Post(kRecorded)).rfind("HTTP/1.1 200", 0), 0u);
}

TEST(CompanionListener, ListensOnThisMachineOnlyAndSaysWhenThePortIsTaken)
{
    CCompanionListener first, second;
    std::string error;
    ASSERT_TRUE(first.Start(0, error)) << error;
    // Not reachable through the machine's other addresses.
    ifaddrs* interfaces = nullptr;
    ASSERT_EQ(::getifaddrs(&interfaces), 0);
    int others = 0;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
        // An interface may have no address at all, and the cast below is only valid for IPv4.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        sockaddr_in address = *reinterpret_cast<sockaddr_in*>(i->ifa_addr);
        if (ntohl(address.sin_addr.s_addr) >> 24 == 127)
            continue;
        ++others;
        address.sin_port = htons(static_cast<uint16_t>(first.Port()));
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is open on the loopback address, so a successful connect here would mean that
        // the listener is bound to more than that.
        EXPECT_NE(::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i->ifa_name;
        ::close(probe);
    }
    ::freeifaddrs(interfaces);
    // With no other address the loop has proved nothing; the test still passes, but says so.
    if (others == 0)
        std::printf("(no address but the loopback to try)\n");
    // The first listener still holds the port, so it must not be stopped before this check.
    EXPECT_FALSE(second.Start(first.Port(), error));
    EXPECT_NE(error.find("端口可能已被其他程序占用"), std::string::npos) << error;
    first.Stop();
    EXPECT_FALSE(first.IsListening());
    EXPECT_EQ(Send(first.Port(), Post(kRecorded)), "no connection");
}

} // namespace
