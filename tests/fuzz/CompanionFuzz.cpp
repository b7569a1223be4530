// The browser extension's problems and the JSON under them. Whatever the bytes: no crash, a
// refusal always says why, and an accepted problem has a name and limits within their range.
// Inputs are also tried wrapped into a problem's frame, so that the reader gets deep into it.
#include "judge/CompanionRequest.h"
#include "judge/Json.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool b)
{
    if (!b)
        std::abort();
}

void Try(const std::string& body)
{
    SCompanionProblem problem;
    std::string error;
    if (companion::ParseProblem(body, problem, error)) {
        Check(!problem.name.empty());
        Check(problem.tests.limits.timeLimitMs >= 1 && problem.tests.limits.memoryLimitMb >= 1);
        Check(!companion::FileNameFor(problem.name).empty());
    } else {
        Check(!error.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Try(text);
    Try(R"({"name":"A","timeLimit":1000,"tests":[{"input":")" + text + R"(","output":"x"}]})");
    Try(R"({"name":)" + text + R"(,"tests":[]})");
    const std::string name = companion::FileNameFor(text);
    Check(!name.empty() && name.size() <= 80 && name.find('/') == std::string::npos && name[0] != '.');
    return 0;
}
