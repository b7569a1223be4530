#pragma once

// What a beginner is told when the program stops on a fault: one sentence or two in
// Chinese, naming the line and, where gdb could tell, the variable and its value.

#include <string>

enum class ECrashKind { None, NullPointer, OutOfBounds, DivisionByZero, StackOverflow, Abort, OtherSignal };

struct SCrashFacts {
    ECrashKind kind = ECrashKind::None;
    int line = 0;                 // in the user's file; 0 when no frame is in it
    std::string function;         // the user's function at that line
    std::string signalName;       // SIGSEGV, ...
    std::string signalMeaning;    // gdb's words for it
    std::string pointerName;      // NullPointer: a pointer on the line whose value is 0
    std::string arrayName;        // OutOfBounds: the array indexed past its end
    std::string indexText;        //   the index as written
    long long indexValue = 0;
    long long arrayLength = -1;   //   -1: unknown
    std::string divisorName;      // DivisionByZero: a divisor on the line whose value is 0
    int depth = 0;                // StackOverflow: frames on the stack
};

std::string ExplainCrash(const SCrashFacts& facts);

// The kind a signal means, before anything else is known (a SIGSEGV is a null pointer
// until the stack says it is an overflow).
ECrashKind CrashKindOfSignal(const std::string& signalName);
