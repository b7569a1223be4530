/*
 * Maps verdicts to the Chinese words shown for them; the results are string literals, so callers
 * must not free them.
 */
#include "judge/Verdict.h"

namespace verdict {

const char* Name(EVerdict verdict)
{
    switch (verdict) {
    case EVerdict::Pending: return "未运行";
    case EVerdict::Accepted: return "通过";
    case EVerdict::WrongAnswer: return "答案错误";
    case EVerdict::TimeLimit: return "超时";
    case EVerdict::RuntimeError: return "运行错误";
    case EVerdict::MemoryLimit: return "内存超限";
    case EVerdict::OutputLimit: return "输出超限";
    case EVerdict::Stopped: return "已停止";
    case EVerdict::NotRun: return "无法运行";
    }
    // A value matching no case still yields a valid pointer.
    return "";
}

} // namespace verdict
