/*
 * Sorts each compiler output line into a tone, a location and an explanation, and opens the source
 * at a clicked location. Annotate resolves the file a message names and, when that is the file
 * last compiled, gives the explainer the file's text as well. That text is cached under the
 * build's compile count, so Refresh has to run before CompiledLine, or lines of an earlier build
 * would be served. GoTo resolves names the same way, so both agree on which file is meant.
 */
#include "app/CCompileListLinks.h"

#include "app/CBriskApp.h"
#include "buffer/CCrystalTextBuffer.h"
#include "compile/CBuildCommands.h"
#include "compile/CompilerExplanations.h"
#include "document/CBriskDoc.h"
#include "editor/CCrystalTextView.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"

#include <QWidget>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

EOutputTone ToneOf(ECompilerMessageKind kind)
{
    switch (kind) {
    case ECompilerMessageKind::Error:
    case ECompilerMessageKind::LinkError: return EOutputTone::Error;
    case ECompilerMessageKind::Warning:
    case ECompilerMessageKind::OwnWarning: return EOutputTone::Warning;
    case ECompilerMessageKind::Note:
    case ECompilerMessageKind::IncludedFrom: return EOutputTone::Note;
    case ECompilerMessageKind::None: break;
    }
    return EOutputTone::Plain;
}

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

CCompileListLinks::CCompileListLinks(CBriskApp& app, const CBuildCommands& build) : m_app(app), m_build(build) {}

std::string CCompileListLinks::Resolve(const std::string& file) const
{
    fs::path path(file);
    // A relative name is taken from the compiled file's folder: with /home/u/a.c compiled,
    // sub/../b.h becomes /home/u/b.h. With no compiled source it stays relative.
    if (path.is_relative() && !m_build.CompiledSource().empty())
        path = fs::path(m_build.CompiledSource()).parent_path() / path;
    return path.lexically_normal().string();
}

void CCompileListLinks::Refresh()
{
    if (m_compileSeen == m_build.CompileCount())
        return;
    m_compileSeen = m_build.CompileCount();
    // Normalized as in Resolve, because Annotate compares the two as plain strings.
    m_compiledPath = fs::path(m_build.CompiledSource()).lexically_normal().string();
    m_sourceLines.clear();
    m_bSourceRead = false;
}

std::string_view CCompileListLinks::CompiledLine(int line)
{
    if (!m_bSourceRead) {
        // Set before the file is opened, so a file that cannot be read is not tried again for each
        // message of this Compile.
        m_bSourceRead = true;
        std::ifstream in(m_compiledPath, std::ios::binary);
        for (std::string text; std::getline(in, text);)
            m_sourceLines.push_back(std::move(text));
    }
    if (line < 1 || line > int(m_sourceLines.size()))
        return {};
    return m_sourceLines[size_t(line - 1)];
}

SOutputLineNote CCompileListLinks::Annotate(const QString& text)
{
    const SCompilerMessage message = ClassifyCompilerLine(text.toStdString());
    SOutputLineNote note;
    note.tone = ToneOf(message.kind);
    if (message.kind == ECompilerMessageKind::None)
        return note;
    std::span<const std::string> source;
    if (message.HasLocation()) {
        note.file = FromUtf8(message.file);
        note.line = message.line;
        Refresh();
        if (Resolve(message.file) == m_compiledPath) {
            // Called for its effect of filling m_sourceLines; the span then covers the whole file
            // and is used up before another Refresh can clear it.
            CompiledLine(message.line);
            source = m_sourceLines;
        }
    }
    note.explanation = FromUtf8(ExplainCompilerMessage(message, source));
    return note;
}

void CCompileListLinks::GoTo(const QString& file, int line)
{
    CBriskDoc* doc = m_app.OpenDocument(Resolve(file.toStdString()));
    if (!doc)
        return;
    const std::vector<CChildFrame*> frames = m_app.FramesOf(*doc);
    if (frames.empty())
        return;
    // With several windows on the document, the one in front if it is one of them.
    CChildFrame* frame = frames.front();
    CMainFrame* main = m_app.GetMainWnd();
    for (CChildFrame* f : frames)
        if (main && main->ActiveChild() == f)
            frame = f;
    if (main)
        main->ActivateChild(frame);
    CCrystalTextView* view = frame->View();
    const int target = std::clamp(line - 1, 0, std::max(0, view->LineTotal() - 1));
    if (CCrystalTextBuffer* buffer = view->GetBuffer())
        buffer->ChangeLineFlag(target, LINE_COMPILE_MESSAGE, true, true);
    view->SelectWholeLine(target);
    frame->ViewWidget()->setFocus(Qt::OtherFocusReason);
}
