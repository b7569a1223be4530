/*
 * Recovers the byte path behind a QString by checking candidates against the file system, and
 * takes a URL's path without decoding it to text. FromQt tries the plain encoding first and walks
 * the path component by component only when that names nothing.
 */
#include "platform/qt/NativePath.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace nativepath {
namespace {

bool Exists(const std::string& path)
{
    // lstat does not follow a final symbolic link, so a dangling link still counts as an existing
    // name.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The one entry of folder that the toolkit shows as name; empty when none or several.
std::string EntryShownAs(const std::string& folder, const QString& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string found;
    int nFound = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (QFile::decodeName(entry->d_name) == name) {
            found = entry->d_name;
            ++nFound;
        }
    }
    ::closedir(dir);
    return nFound == 1 ? found : std::string();
}

} // namespace

std::string FromQt(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::string native(encoded.constData(), std::size_t(encoded.size()));
    if (path.isEmpty() || Exists(native))
        return native;
    const QStringList parts = path.split(QLatin1Char('/'));
    std::string built;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            built += '/';
        const QByteArray part = QFile::encodeName(parts[i]);
        std::string next = built + std::string(part.constData(), std::size_t(part.size()));
        // A leading slash splits off an empty first part, which must not be looked up: for /a/b,
        // built grows from nothing to /a and then to /a/b.
        if (!parts[i].isEmpty() && !Exists(next)) {
            const std::string entry = EntryShownAs(built, parts[i]);
            if (entry.empty())
                return native; // a name to be made (Save As), or nothing to find
            next = built + entry;
        }
        built = std::move(next);
    }
    return built;
}

std::string FromUrl(const QUrl& url)
{
    // Asking for the fully encoded path keeps it pure ASCII, so toLatin1 loses nothing and %C4
    // comes back as the single byte C4.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace nativepath
