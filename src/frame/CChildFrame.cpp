#include "frame/CChildFrame.h"

#include "buffer/CCrystalTextBuffer.h"
#include "compile/CBuildCommands.h"
#include "editor/CCrystalTextView.h"
#include "host/CTextViewWidget.h"
#include "platform/CDocument.h"
#include "res/AppCommandIds.h"

CChildFrame::CChildFrame(CDocument& doc, std::unique_ptr<CCrystalTextView> view,
                         CBuildCommands* build, QWidget* parent)
    : CMDIChildWndEx(parent), m_pDocument(&doc), m_view(std::move(view)),
      m_host(new CTextViewWidget(this)), m_pBuild(build)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWidget(m_host);
    setFocusProxy(m_host);
    m_host->AttachView(m_view.get());
    OnCommandId(ID_COMPILE, [this] { OnCompile(); });
    OnUpdateId(ID_COMPILE, [this](CCmdUI& ui) { ui.Enable(!m_pBuild || !m_pBuild->IsHeld()); });
    OnCommandId(ID_RUN, [this] { OnRun(); });
    OnUpdateId(ID_RUN, [this](CCmdUI& ui) { ui.Enable(!m_pBuild || m_pBuild->CanRun()); });
    OnCommandId(ID_COMPILE_RUN, [this] { OnCompileAndRun(); });
    OnUpdateId(ID_COMPILE_RUN, [this](CCmdUI& ui) {
        ui.Enable(!m_pBuild || (!m_pBuild->IsCompiling() && !m_pBuild->IsHeld()));
    });
}

CChildFrame::~CChildFrame()
{
    // The view lets go of its window (and its buffer) before either is destroyed.
    m_host->DetachView();
}

CCmdTarget* CChildFrame::GetActiveView() const { return m_view.get(); }

QWidget* CChildFrame::ViewWidget() const { return m_host; }

void CChildFrame::OnCompile() { StartCompile(false); }

void CChildFrame::OnCompileAndRun()
{
    // Saved first (Save As for a document never saved), so that what runs is what is shown;
    // a cancelled save compiles nothing.
    if (!m_pBuild || m_pBuild->IsCompiling() || m_pBuild->IsHeld() || !m_pDocument->DoFileSave())
        return;
    StartCompile(true);
}

void CChildFrame::StartCompile(bool bThenRun)
{
    if (!m_pBuild)
        return;
    if (onBeforeCompile)
        onBeforeCompile();
    // The line marked from the last Compile's messages is unmarked when this one starts.
    CCrystalTextBuffer* buffer = m_view->GetBuffer();
    if (buffer && !m_pBuild->IsCompiling() && !m_pDocument->GetPathName().empty()) {
        const int marked = buffer->LineWithFlag(LINE_COMPILE_MESSAGE);
        if (marked >= 0)
            buffer->ChangeLineFlag(marked, LINE_COMPILE_MESSAGE, false, false);
    }
    const std::string encoding = sourceEncoding ? sourceEncoding() : std::string("UTF-8");
    if (bThenRun)
        m_pBuild->OnCompileAndRun(m_pDocument->GetPathName(), encoding);
    else
        m_pBuild->OnCompile(m_pDocument->GetPathName(), m_pDocument->IsModified(), encoding);
}

void CChildFrame::OnRun()
{
    if (m_pBuild)
        m_pBuild->OnRun();
}
