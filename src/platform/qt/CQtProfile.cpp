/*
 * Keeps settings in a QSettings store, opened either in the platform's per-user place or on a
 * given INI file. Reads and writes both turn section and entry into one key through KeyFor, so a
 * value is found again under the same pair. Reads give the caller's default when the key is
 * missing, and Flush pushes pending writes to storage.
 */
#include "platform/qt/CQtProfile.h"

namespace {
QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
} // namespace

CQtProfile::CQtProfile()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromUtf8(kOrganization),
                                             QString::fromUtf8(kApplication)))
{
}

CQtProfile::CQtProfile(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

CQtProfile::~CQtProfile() = default;

QString CQtProfile::KeyFor(std::string_view section, std::string_view entry)
{
    QString group = FromUtf8(section);
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trailing separators are dropped, so "Find\" and "Find" give the same key. A section made
    // only of separators becomes empty, which puts its entry at the top level.
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    const QString name = FromUtf8(entry);
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

int CQtProfile::GetProfileInt(std::string_view section, std::string_view entry, int def)
{
    const QVariant value = m_settings->value(KeyFor(section, entry));
    if (!value.isValid())
        return def;
    bool ok = false;
    // Going through text also accepts a number stored as a string: " 12 " gives 12, while "12px"
    // or a number too large for int gives def.
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? n : def;
}

void CQtProfile::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    m_settings->setValue(KeyFor(section, entry), value);
}

std::string CQtProfile::GetProfileString(std::string_view section, std::string_view entry,
                                         std::string_view def)
{
    const QVariant value = m_settings->value(KeyFor(section, entry));
    if (!value.isValid())
        return std::string(def);
    // WriteProfileString stores text that is not valid UTF-8 as a byte array; it goes back to the
    // caller byte for byte.
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    }
    return value.toString().toStdString();
}

void CQtProfile::WriteProfileString(std::string_view section, std::string_view entry,
                                    std::string_view value)
{
    // Bytes that are not UTF-8 (a file name in GBK) are kept as bytes, not as a text that
    // would turn them into replacement characters.
    const QString text = FromUtf8(value);
    if (text.toUtf8() == QByteArrayView(value.data(), qsizetype(value.size())))
        m_settings->setValue(KeyFor(section, entry), text);
    else
        m_settings->setValue(KeyFor(section, entry), QByteArray(value.data(), qsizetype(value.size())));
}

void CQtProfile::Flush() { m_settings->sync(); }
