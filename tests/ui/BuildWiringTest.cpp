#include "ShellFixture.h"

#include "build/CBuildCommands.h"
#include "res/AppCommandIds.h"

#include <QFile>

#include <cstdlib>

namespace {
// Puts a folder first on PATH for the life of the object.
class ScopedPath {
public:
    explicit ScopedPath(const QString& dir) : m_old(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", (dir.toStdString() + ":" + m_old).c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};
} // namespace

TEST_F(ShellTest, ClosingTheMainWindowDuringACompileStopsTheCompilerAfterThePrompts)
{
    // A compiler that would run for a long time.
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile tcc(bin + QStringLiteral("/tcc"));
    ASSERT_TRUE(tcc.open(QIODevice::WriteOnly));
    tcc.write("#!/bin/sh\nexec sleep 60\n");
    tcc.close();
    tcc.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    ScopedPath path(bin);

    const std::string source = WriteFile(QStringLiteral("slow.c"), "int main(void){return 0;}\n");
    ASSERT_TRUE(Start({QString::fromStdString(source)}));
    Edit(*ActiveDoc(), " ");
    ASSERT_TRUE(Run(ID_COMPILE));
    ASSERT_TRUE(m_runner.IsRunning());

    // Cancelling the close keeps the compile running; answering lets the window go and stops it.
    Frame().show();
    m_prompts.Answer(IDCANCEL);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(m_runner.IsRunning());
    m_prompts.Answer(IDNO);
    EXPECT_TRUE(Frame().close());
    EXPECT_FALSE(m_runner.IsRunning());
    Settle();
}
