#include "platform/qt/CQtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool CQtClipboard::HasText()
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
