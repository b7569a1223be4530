#pragma once

#include <string>
#include <vector>

// What Run needs to start a program in a console window of the IDE's own.
struct SConsoleRequest {
    std::string program;                  // the executable's path; also the window's title
    std::string workingDir;
    std::vector<std::string> environment; // NAME=value on top of the IDE's environment
    std::string encoding = "UTF-8";       // the program's text: "UTF-8" or "GB18030"
};

class CProgramConsole {
public:
    virtual ~CProgramConsole() = default;
    // Opens a console running the program and returns at once; false when the program
    // could not be started (the console then does not stay open).
    virtual bool Open(const SConsoleRequest& request) = 0;
};
