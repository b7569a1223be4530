/*
 * Opens three documents, one of them in two windows, then closes them in four different ways and
 * checks after each that the tabbed layout still holds. The steps run in order on one frame, each
 * starting from what the last left open.
 */
#include "ShellFixture.h"

#include "res/ResourceIds.h"

#include <QApplication>
#include <QMdiArea>
#include <QTabBar>

#include <functional>

TEST_F(ShellTest, ClosingDocumentsKeepsTheTabbedLayout)
{
    const std::string a = WriteFile(QStringLiteral("a.c"), "int a;\n");
    const std::string b = WriteFile(QStringLiteral("b.c"), "int b;\n");
    const std::string c = WriteFile(QStringLiteral("c.c"), "int c;\n");
    ASSERT_TRUE(Start({QString::fromStdString(a)}));
    m_app->OpenDocumentFile(b);
    m_app->OpenDocumentFile(c);
    Frame().show();
    Settle();
    Run(ID_WINDOW_NEW); // c.c:1 and c.c:2
    // Relies on the documents being listed in the order they were opened.
    CBriskDoc* docB = m_app->Documents()[1];
    Edit(*docB, "x");
    ASSERT_TRUE(TabbedLayoutHolds(Frame()));
    const struct {
        const char* how;
        std::function<void()> close;
    } steps[] = {
        {"one of two windows on a document, by its tab's close button", [&] { Frame().ActiveChild()->close(); }},
        {"a document, by Ctrl+W's command", [&] { Run(ID_FILE_CLOSE); }},
        {"a modified document, answering No", [&] {
             Frame().ActivateChild(m_app->FramesOf(*docB).front());
             // The answer has to be waiting before the close command asks about the edit.
             m_prompts.Answer(IDNO);
             Run(ID_FILE_CLOSE);
         }},
        {"the last document", [&] { Frame().ActiveChild()->close(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.how);
        step.close();
        Settle();
        EXPECT_TRUE(TabbedLayoutHolds(Frame()));
    }
    // Four windows were open, so four closes leave no document.
    EXPECT_TRUE(m_app->Documents().empty());
}
