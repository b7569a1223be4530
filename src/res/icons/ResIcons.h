#pragma once

#include "platform/CommandIds.h"

#include <QIcon>
#include <QPixmap>

// Pictures we draw ourselves instead of shipping bitmaps: they stay sharp at any scale.

// The toolbar picture of a command (toolbar 128/129 and the menus); a null icon when the
// command has none.
QIcon CommandIcon(UINT id);
// The small icon of a docking pane, by the pane's icon id (161 to 168).
QIcon PaneIcon(UINT iconId);
// The application icon, at the given edge length in pixels.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();
// The splash picture (bitmap 311).
QPixmap SplashPicture(int width, int height);
