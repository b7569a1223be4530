#pragma once

#include "frame/CMDIChildWndEx.h"

#include <functional>
#include <memory>
#include <string>

class CBuildCommands;
class CCrystalTextView;
class CDocument;
class CTextViewWidget;

// The window of one view on a document, inside the main frame's tabbed area. It owns the
// view and its Qt window, and carries the "生成(&B)" commands: Compile (32773) and Run
// (32772) and Compile and Run (33000), which exist only while a document window is open.
class CChildFrame : public CMDIChildWndEx {
    Q_OBJECT
public:
    // build may be null: the commands then do nothing.
    CChildFrame(CDocument& doc, std::unique_ptr<CCrystalTextView> view, CBuildCommands* build,
                QWidget* parent = nullptr);
    ~CChildFrame() override;

    CCmdTarget* GetActiveView() const override;
    CDocument* GetActiveDocument() const override { return m_pDocument; }
    QWidget* ViewWidget() const override;

    CCrystalTextView* View() const { return m_view.get(); }
    // Called as Compile starts, before the file is read.
    std::function<void()> onBeforeCompile;
    // The encoding of the document's file ("UTF-8" or "GB18030"): the compiled program's
    // strings are in it, so its console speaks it.
    std::function<std::string()> sourceEncoding;
    CTextViewWidget* ViewHost() const { return m_host; }

    void OnCompile();
    void OnRun();
    // 编译并运行: saves, compiles, and runs only when the compile succeeded.
    void OnCompileAndRun();

private:
    void StartCompile(bool bThenRun);

    CDocument* m_pDocument;
    std::unique_ptr<CCrystalTextView> m_view;
    CTextViewWidget* m_host;
    CBuildCommands* m_pBuild;
};
