#pragma once

#include "platform/CProcessRunner.h"

#include <QObject>
#include <QProcess>

#include <memory>

// CProcessRunner on QProcess: standard output and standard error share one channel, so
// their order is kept, and everything is read as it arrives, whatever its length.
class CQtProcessRunner final : public CProcessRunner {
public:
    CQtProcessRunner() = default;
    ~CQtProcessRunner() override;
    CQtProcessRunner(const CQtProcessRunner&) = delete;
    CQtProcessRunner& operator=(const CQtProcessRunner&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& workingDir, Completion done) override;
    bool IsRunning() const override { return static_cast<bool>(m_done); }
    void Cancel() override;
    bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workingDir) override;

    // Tells a failure of the system (no channel, no new process) from a program that cannot
    // be executed, by QProcess's error text.
    static EProcessStart ClassifyStartError(const QString& errorText);

private:
    void Drain();
    void Deliver(unsigned generation, SProcessResult result);

    // Receiver of every connection and queued call: they die with the runner.
    QObject m_context;
    std::unique_ptr<QProcess> m_process;
    Completion m_done;
    std::string m_output;
    unsigned m_generation = 0;
};
