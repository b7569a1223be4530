#pragma once

// A started Tarn C inside the test process: settings in a temporary INI file, prompts
// answered by a script, no splash delay and no modal dialog ever waiting for a user.

#include "app/CBriskApp.h"
#include "document/CBriskDoc.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"
#include "platform/qt/CQtProcessRunner.h"
#include "platform/qt/CQtProfile.h"
#include "support/FakePromptService.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The active document fills the area under the tab bar, without a frame of its own, and
// there is one tab per document window. (Qt keeps only the active window maximised; the
// others wait behind it.)
inline ::testing::AssertionResult TabbedLayoutHolds(CMainFrame& frame)
{
    QMdiArea* area = frame.MdiArea();
    if (area->viewMode() != QMdiArea::TabbedView)
        return ::testing::AssertionFailure() << "not tabbed";
    auto* tabs = area->findChild<QTabBar*>();
    if (!tabs || tabs->count() != area->subWindowList().size())
        return ::testing::AssertionFailure() << "tabs and windows differ";
    QMdiSubWindow* active = area->currentSubWindow();
    if (area->subWindowList().isEmpty())
        return active ? ::testing::AssertionFailure() << "a window without a document" : ::testing::AssertionSuccess();
    if (!active || !active->isVisible())
        return ::testing::AssertionFailure() << "no document shown";
    if (!active->isMaximized() || active->geometry() != area->viewport()->rect())
        return ::testing::AssertionFailure() << active->windowTitle().toStdString() << " does not fill the area";
    return ::testing::AssertionSuccess();
}

class ShellTest : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    // Starts the program with the given arguments; the result of the start-up.
    bool Start(const QStringList& arguments = {})
    {
        std::vector<std::string> bytes;
        for (const QString& arg : arguments)
            bytes.push_back(arg.toStdString());
        return Start(bytes);
    }
    // The same with arguments as the system's bytes.
    bool Start(const std::vector<std::string>& arguments)
    {
        Stop();
        m_profile = std::make_unique<CQtProfile>(IniPath());
        // Menu texts are checked item by item: personalised menus would hide most of them.
        m_profile->WriteProfileInt("Workspace", "MenusShowAll", m_bFullMenus ? 1 : 0);
        m_app = std::make_unique<CBriskApp>(*m_profile, m_prompts, m_runner);
        m_app->SetDialogRunner([this](QDialog& dialog) {
            m_dialogs.push_back(dialog.windowTitle().toStdString());
            return int(QDialog::Accepted);
        });
        if (m_onAppCreated)
            m_onAppCreated(*m_app);
        SStartupOptions options;
        options.splashDelayMs = 0;
        return m_app->InitInstance(arguments, options);
    }

    // Ends the program as a crash would: no questions; settings written.
    void Stop()
    {
        m_app.reset();
        if (m_profile)
            m_profile->Flush();
        m_profile.reset();
    }

    QString IniPath() const { return m_dir.filePath(QStringLiteral("Brisk.ini")); }
    std::string TempPath(const QString& name) const { return m_dir.filePath(name).toStdString(); }

    std::string WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName().toStdString();
    }
    static QByteArray ReadFile(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CMainFrame& Frame() { return *m_app->GetMainWnd(); }
    CBriskDoc* ActiveDoc()
    {
        CMDIChildWndEx* child = Frame().ActiveChild();
        return child ? dynamic_cast<CBriskDoc*>(child->GetActiveDocument()) : nullptr;
    }
    bool Run(UINT id) { return Frame().OnCmdMsg(id); }
    // Types into a document's buffer as an edit would.
    static void Edit(CBriskDoc& doc, const char* text)
    {
        int line = 0, ch = 0;
        doc.m_textBuffer.EditInsert(nullptr, 0, 0, text, line, ch);
    }
    void Settle()
    {
        QCoreApplication::processEvents();
        m_app->FlushClosed();
    }

    QTemporaryDir m_dir;
    FakePromptService m_prompts;
    CQtProcessRunner m_runner;
    std::unique_ptr<CQtProfile> m_profile;
    std::unique_ptr<CBriskApp> m_app;
    std::vector<std::string> m_dialogs;
    bool m_bFullMenus = true;
    // Runs between creating the program and starting it.
    std::function<void(CBriskApp&)> m_onAppCreated;
};
