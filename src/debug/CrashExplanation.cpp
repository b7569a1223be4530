/*
 * Chooses the crash text by kind and fills in the facts that are known, falling back to a general
 * sentence where a name is missing. CrashKindOfSignal supplies a kind from the signal's name
 * alone, and ExplainCrash formats whatever kind and facts it is handed. Neither keeps any state.
 */
#include "debug/CrashExplanation.h"

namespace {

std::string Where(const SCrashFacts& f)
{
    return f.line > 0 ? "第 " + std::to_string(f.line) + " 行" : "程序里";
}

} // namespace

ECrashKind CrashKindOfSignal(const std::string& signalName)
{
    if (signalName == "SIGSEGV" || signalName == "SIGBUS")
        return ECrashKind::NullPointer;
    if (signalName == "SIGFPE")
        return ECrashKind::DivisionByZero;
    if (signalName == "SIGABRT")
        return ECrashKind::Abort;
    // No signal name gives None, for which ExplainCrash returns an empty text.
    return signalName.empty() ? ECrashKind::None : ECrashKind::OtherSignal;
}

std::string ExplainCrash(const SCrashFacts& f)
{
    switch (f.kind) {
    case ECrashKind::None:
        return {};
    case ECrashKind::NullPointer:
        if (!f.pointerName.empty())
            return Where(f) + "通过指针 " + f.pointerName
                   + " 访问内存，可它是空指针（NULL），程序在这里崩溃了。使用指针之前，先让它指向一个变量或分配好的内存。";
        return Where(f) + "访问了不能访问的内存，程序在这里崩溃了。多半是用了空指针（NULL）、还没有赋值的指针，或者已经释放的内存。";
    case ECrashKind::OutOfBounds:
        // Naming the valid range needs both the array's name and its length; a length of -1 leads
        // to the general sentence below.
        if (!f.arrayName.empty() && f.arrayLength >= 0) {
            // A plain number is shown once, an expression together with its value: a[5] gives 5,
            // while a[i+1] with i = 4 gives i+1（值是 5）. With a length of 5 the range is told as 0 到
            // 4.
            std::string index = f.indexText == std::to_string(f.indexValue)
                                    ? std::to_string(f.indexValue)
                                    : f.indexText + "（值是 " + std::to_string(f.indexValue) + "）";
            return Where(f) + "的下标越界了：数组 " + f.arrayName + " 只有 " + std::to_string(f.arrayLength)
                   + " 个元素，下标只能是 0 到 " + std::to_string(f.arrayLength - 1) + "，而这里的下标 " + index
                   + " 超出了范围。";
        }
        return Where(f) + "访问了数组或内存块范围之外的地方（下标越界）。检查下标是不是小于数组的长度，指针是不是走出了它指向的内存。";
    case ECrashKind::DivisionByZero:
        if (!f.divisorName.empty())
            return Where(f) + "除以了零：除数 " + f.divisorName + " 的值是 0。整数的除法（/）和取余（%）不能用 0 作除数。";
        return Where(f) + "除以了零。整数的除法（/）和取余（%）不能用 0 作除数。";
    case ECrashKind::StackOverflow:
        return "函数 " + (f.function.empty() ? std::string("?") : f.function) + " 一层一层地调用自己（已经有 "
               + std::to_string(f.depth) + " 层以上），栈空间用完了（栈溢出），停在" + Where(f)
               + "。检查递归有没有一定能到达的结束条件。";
    case ECrashKind::Abort:
        return "程序调用了 abort() 被中止了（assert 断言不成立时也会这样），位置在" + Where(f) + "。";
    case ECrashKind::OtherSignal:
        return "程序收到信号 " + f.signalName + "（" + f.signalMeaning + "），停在" + Where(f) + "。";
    }
    // Reached only when kind holds none of the enumerators, since each case returns.
    return {};
}
