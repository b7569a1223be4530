#pragma once

// What a test case's run came to, as a judge says it.

#include <string>

enum class EVerdict {
    Pending,          // not run yet (or stopped before it ran)
    Accepted,         // 通过
    WrongAnswer,      // 答案错误
    TimeLimit,        // 超时
    RuntimeError,     // 运行错误
    MemoryLimit,      // 内存超限
    OutputLimit,      // 输出超限
    Stopped,          // the user stopped the run while it ran
    NotRun,           // could not be run at all (no executable, no process)
};

namespace verdict {
// The judge's word for the verdict: "通过", "答案错误", ...
const char* Name(EVerdict verdict);
} // namespace verdict
