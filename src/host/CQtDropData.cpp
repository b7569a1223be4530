/*
 * Reads text out of a drag's mime data. GetText first asks IsTextAvailable, which refuses drags
 * with local files, then takes the first source that works: the raw type, text/plain in UTF-8,
 * text/plain in another charset, and last Qt's own text(). Only the pointer is kept, so the mime
 * data must outlive the object.
 */
#include "host/CQtDropData.h"

#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>

namespace {

QString CharsetOf(const QString& format)
{
    const int at = format.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    // The 8 skips "charset=": from text/plain;charset="GBK";x=1 this leaves "GBK" in quotes, and
    // the next step strips them.
    QString charset = format.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    charset.remove(QLatin1Char('"'));
    return charset;
}

bool IsUtf8Name(const QString& charset)
{
    // A format that names no charset counts as UTF-8.
    return charset.isEmpty() || charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
           charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

} // namespace

const QString& CQtDropData::RawTextType()
{
    static const QString type = QStringLiteral("application/x-tarnc-text");
    return type;
}

bool CQtDropData::CarriesFiles(const QMimeData* pData)
{
    if (!pData || !pData->hasUrls())
        return false;
    // One local file among web links is enough to make the drag a file drop.
    for (const QUrl& url : pData->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

bool CQtDropData::IsTextAvailable() const
{
    if (!m_pData || CarriesFiles(m_pData))
        return false;
    if (m_pData->hasFormat(RawTextType()) || m_pData->hasText())
        return true;
    for (const QString& format : m_pData->formats())
        if (format.startsWith(QLatin1String("text/plain")))
            return true;
    return false;
}

bool CQtDropData::GetText(std::string& text) const
{
    if (!IsTextAvailable())
        return false;
    const auto take = [&text](const QByteArray& bytes) {
        // The explicit length keeps zero bytes inside the text.
        text.assign(bytes.constData(), std::size_t(bytes.size()));
        return true;
    };
    if (m_pData->hasFormat(RawTextType()))
        return take(m_pData->data(RawTextType()));
    // UTF-8 first, byte for byte; then the other charsets, converted.
    const QStringList formats = m_pData->formats();
    for (const QString& format : formats)
        if (format.startsWith(QLatin1String("text/plain")) && IsUtf8Name(CharsetOf(format)))
            return take(m_pData->data(format));
    for (const QString& format : formats) {
        if (!format.startsWith(QLatin1String("text/plain")))
            continue;
        QStringDecoder decoder(CharsetOf(format).toLatin1().constData());
        // Qt does not know this charset; another offered format may still do.
        if (!decoder.isValid())
            continue;
        const QString decoded = decoder.decode(m_pData->data(format));
        // The error state is known only after decoding. Bytes that do not fit the named charset
        // send the loop on to the next format.
        if (!decoder.hasError())
            return take(decoded.toUtf8());
    }
    // Reached when no format above could be used; returns true even if the text turns out empty.
    return take(m_pData->text().toUtf8());
}
