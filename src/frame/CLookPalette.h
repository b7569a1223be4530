#pragma once

#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

// The application looks (command ids 205 to 210 and 215 to 219): each is our own palette
// plus a style sheet for the frame's bars, pane titles and tabs. The editor paints with its
// own colours and is not touched by a look.
namespace LookPalette {

// True for the ids that name a look of their own.
bool IsKnownLook(int lookId);

// The look an id stands for: itself when known; any other value means the Office 2007
// family in the variant applied last (blue before any was).
int ResolveLook(int lookId);

QPalette PaletteFor(int lookId);
QString StyleSheetFor(int lookId);
// The colour of the empty document area, which the document tabs' row shows too.
QColor DocumentAreaColor(int lookId);

// Switches the application to the look: the Fusion style with the look's palette, and the
// look's style sheet on mainWindow (on the application when mainWindow is null). Returns
// the look actually applied (see ResolveLook).
int ApplyLookStyle(QApplication& app, QWidget* mainWindow, int lookId);

} // namespace LookPalette
