#pragma once

// Listens for the browser extension's problems: HTTP POSTs to a port of 127.0.0.1 (never
// another address), each body one problem. Problems and refusals are told through the
// callbacks, from the listener's thread.

#include "judge/CompanionRequest.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class CCompanionListener {
public:
    std::function<void(const SCompanionProblem&)> onProblem;
    // A request that was not a well-formed problem: the sentence says why.
    std::function<void(const std::string&)> onRejected;

    CCompanionListener() = default;
    ~CCompanionListener() { Stop(); }
    CCompanionListener(const CCompanionListener&) = delete;
    CCompanionListener& operator=(const CCompanionListener&) = delete;

    // Listens on 127.0.0.1:port (0: a free port, see Port()). False with a sentence in error
    // when the port cannot be had.
    bool Start(int port, std::string& error);
    void Stop();
    bool IsListening() const { return m_socket >= 0; }
    int Port() const { return m_port; }

    static constexpr int kDefaultPort = 27121;
    static constexpr const char* kSettingsSection = "Tests";
    static constexpr const char* kEnabledEntry = "CompanionEnabled";
    static constexpr const char* kPortEntry = "CompanionPort";

private:
    void Serve();
    void Answer(int connection);

    int m_socket = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
};
