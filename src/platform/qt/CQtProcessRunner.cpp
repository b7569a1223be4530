#include "platform/qt/CQtProcessRunner.h"

#include <QMetaObject>
#include <QStringList>

namespace {
QStringList ToQt(const std::vector<std::string>& args)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(args.size()));
    for (const auto& a : args)
        list.append(QString::fromStdString(a));
    return list;
}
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
    if (!workingDir.empty())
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
