#include "platform/qt/CQtProcessRunner.h"

#include <QMetaObject>
#include <QStringList>

#include <memory>

#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QStringList ToQt(const std::vector<std::string>& args)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(args.size()));
    for (const auto& a : args)
        list.append(QString::fromStdString(a));
    return list;
}

bool SurvivesQString(const std::string& s)
{
    return QString::fromStdString(s).toStdString() == s;
}

// File names need not be UTF-8, and QProcess hands the child only what a QString held. When
// some argument or the folder would not survive that, the child itself changes folder and
// executes with the bytes prepared here; QProcess still does the pipes and the reaping.
struct SRawExec {
    std::string folder;
    std::vector<std::string> argv;
    std::vector<char*> pointers;

    static std::shared_ptr<SRawExec> IfNeeded(const std::string& program,
                                              const std::vector<std::string>& args,
                                              const std::string& workingDir)
    {
        bool bNeeded = !SurvivesQString(program) || !SurvivesQString(workingDir);
        for (const auto& a : args)
            bNeeded = bNeeded || !SurvivesQString(a);
        if (!bNeeded)
            return nullptr;
        auto raw = std::make_shared<SRawExec>();
        raw->folder = workingDir;
        raw->argv.push_back(program);
        raw->argv.insert(raw->argv.end(), args.begin(), args.end());
        for (auto& a : raw->argv)
            raw->pointers.push_back(a.data());
        raw->pointers.push_back(nullptr);
        return raw;
    }

    // Runs in the child between fork and exec: only async-signal-safe calls.
    void InChild() const
    {
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(127);
        execvp(pointers[0], pointers.data());
        // Falling through lets QProcess try its own exec and report why it failed.
    }

    // QProcess's detached start takes no child modifier, so this one is ours: a grandchild in
    // its own session, and a close-on-exec pipe that stays silent exactly when exec worked.
    bool StartDetached() const
    {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0)
            return false;
        const pid_t child = fork();
        if (child == 0) {
            setsid();
            const pid_t grandchild = fork();
            if (grandchild != 0)
                _exit(grandchild < 0 ? 1 : 0);
            int error = 0;
            if (!folder.empty() && chdir(folder.c_str()) != 0)
                error = errno;
            else {
                execvp(pointers[0], pointers.data());
                error = errno;
            }
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        close(report[1]);
        bool bStarted = false;
        if (child > 0) {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            int error = 0;
            ssize_t n;
            while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
            }
            bStarted = WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
        }
        close(report[0]);
        return bStarted;
    }
};
} // namespace

CQtProcessRunner::~CQtProcessRunner()
{
    Cancel();
}

bool CQtProcessRunner::Start(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingDir, Completion done)
{
    if (m_done)
        return false;
    m_process = std::make_unique<QProcess>();
    QProcess* p = m_process.get();
    p->setProcessChannelMode(QProcess::MergedChannels);
    // A compiler waiting on our terminal's input would never finish.
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProgram(QString::fromStdString(program));
    p->setArguments(ToQt(args));
    if (auto raw = SRawExec::IfNeeded(program, args, workingDir))
        p->setChildProcessModifier([raw] { raw->InChild(); });
    else if (!workingDir.empty())
        p->setWorkingDirectory(QString::fromStdString(workingDir));

    m_done = std::move(done);
    m_output.clear();
    const unsigned generation = ++m_generation;

    QObject::connect(p, &QProcess::readyReadStandardOutput, &m_context, [this] { Drain(); });
    // Results are handed over through a queued call: the QProcess may then be destroyed
    // safely, outside its own signal, and the caller never sees done from inside Start.
    QObject::connect(p, &QProcess::finished, &m_context,
                     [this, generation](int exitCode, QProcess::ExitStatus status) {
                         Drain();
                         SProcessResult r;
                         r.exitCode = exitCode;
                         r.crashed = status == QProcess::CrashExit;
                         r.output = std::move(m_output);
                         m_output.clear();
                         QMetaObject::invokeMethod(
                             &m_context, [this, generation, r = std::move(r)]() mutable {
                                 Deliver(generation, std::move(r));
                             },
                             Qt::QueuedConnection);
                     });
    QObject::connect(p, &QProcess::errorOccurred, &m_context,
                     [this, generation](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // a crash still ends in finished
                         SProcessResult r;
                         r.errorText = m_process->errorString().toStdString();
                         r.start = ClassifyStartError(m_process->errorString());
                         QMetaObject::invokeMethod(
                             &m_context, [this, generation, r = std::move(r)]() mutable {
                                 Deliver(generation, std::move(r));
                             },
                             Qt::QueuedConnection);
                     });
    p->start();
    return true;
}

void CQtProcessRunner::Drain()
{
    if (!m_process)
        return;
    const QByteArray data = m_process->readAllStandardOutput();
    m_output.append(data.constData(), static_cast<size_t>(data.size()));
}

void CQtProcessRunner::Deliver(unsigned generation, SProcessResult result)
{
    if (generation != m_generation || !m_done)
        return;
    Completion done = std::move(m_done);
    m_done = nullptr;
    m_process.reset();
    done(result);
}

void CQtProcessRunner::Cancel()
{
    ++m_generation;
    m_done = nullptr;
    if (!m_process)
        return;
    QObject::disconnect(m_process.get(), nullptr, &m_context, nullptr);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        // Reaps the killed child; SIGKILL makes this short.
        m_process->waitForFinished(3000);
    }
    m_process.reset();
    m_output.clear();
}

bool CQtProcessRunner::StartDetached(const std::string& program,
                                     const std::vector<std::string>& args,
                                     const std::string& workingDir)
{
    if (auto raw = SRawExec::IfNeeded(program, args, workingDir))
        return raw->StartDetached();
    QProcess p;
    p.setProgram(QString::fromStdString(program));
    p.setArguments(ToQt(args));
    if (!workingDir.empty())
        p.setWorkingDirectory(QString::fromStdString(workingDir));
    return p.startDetached();
}

EProcessStart CQtProcessRunner::ClassifyStartError(const QString& errorText)
{
    if (errorText.startsWith(QLatin1String("pipe:")) || errorText.contains(QLatin1String("Cannot create pipe")))
        return EProcessStart::PipeFailed;
    if (errorText.startsWith(QLatin1String("fork:")) || errorText.contains(QLatin1String("fork failure")))
        return EProcessStart::ProcessFailed;
    return EProcessStart::ProgramFailed;
}
