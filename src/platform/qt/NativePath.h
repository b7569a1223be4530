#pragma once

#include <QString>
#include <QUrl>

#include <string>

// File names are the bytes the system gives, and need not be UTF-8 (names in GBK come from
// archives made on Chinese Windows). QString decodes such bytes into replacement
// characters, so a path that went through one no longer names its file. These turn what
// the toolkit hands over back into the system's bytes.
namespace nativepath {

// A path from a file chooser or typed by the user. When its encoded form names nothing, each
// component that does not exist is looked up among its folder's entries by the name the
// toolkit shows for them, so a name shown with replacement characters finds its file.
std::string FromQt(const QString& path);

// The local file of a dropped URL, from its percent-encoded bytes.
std::string FromUrl(const QUrl& url);

} // namespace nativepath
