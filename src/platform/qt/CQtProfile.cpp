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
    return value.toString().toStdString();
}

void CQtProfile::WriteProfileString(std::string_view section, std::string_view entry,
                                    std::string_view value)
{
    m_settings->setValue(KeyFor(section, entry), FromUtf8(value));
}

void CQtProfile::Flush() { m_settings->sync(); }
