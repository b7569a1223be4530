/*
 * Text goes to and from the system clipboard, with a cached answer to whether there is any. The
 * change signal only clears m_bKnown, so the next HasText asks again through AskSystemHasText.
 * GetText reads the clipboard directly, bypassing that cache, and leaves its argument untouched
 * when it returns false.
 */
#include "platform/qt/CQtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

CQtClipboard::CQtClipboard()
{
    // Asked again only when next needed, not from inside the toolkit's change handling.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        m_changed = QObject::connect(clipboard, &QClipboard::dataChanged,
                                     [this] { m_bKnown = false; });
}

CQtClipboard::~CQtClipboard()
{
    // The lambda captures this and was connected without a context object, so Qt would go on
    // calling it after this object is gone.
    QObject::disconnect(m_changed);
}

bool CQtClipboard::HasText()
{
    // Without the change signal nothing tells when the answer goes stale.
    if (!m_changed)
        return AskSystemHasText();
    if (!m_bKnown) {
        m_bHasText = AskSystemHasText();
        m_bKnown = true;
    }
    return m_bHasText;
}

bool CQtClipboard::AskSystemHasText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

bool CQtClipboard::SetText(std::string_view text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return true;
}

bool CQtClipboard::GetText(std::string& text)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return false;
    text = data->text().toStdString();
    return true;
}
