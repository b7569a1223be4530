#pragma once

#include "frame/CMenuBuilder.h"
#include "res/ResStrings.h"

#include <QString>

// Texts that the parts of the main frame share.
namespace mainframe {

inline QString Res(UINT id) { return CMenuBuilder::ToQString(ResString(id)); }

// Document names in the window list and on the tabs, with "&" doubled so that none becomes
// a mnemonic.
inline QString MenuSafe(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace mainframe
