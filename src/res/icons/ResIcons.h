#pragma once

#include "platform/CommandIds.h"

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <vector>

// Pictures we draw ourselves instead of shipping bitmaps: they stay sharp at any scale.

// The toolbar picture of a command (toolbar 128/129 and the menus); a null icon when the
// command has none.
QIcon CommandIcon(UINT id);
// The pictures of a pane's tree by bitmap id (175/176: the file view's 3, 177/178: the
// class view's 7), each 16 x 15 with pixmaps for 1x and 2x screens; empty for other ids.
std::vector<QIcon> TreeImages(UINT bitmapId);
inline constexpr QSize kTreeImageSize{16, 15};
// The small icon of a docking pane, by the pane's icon id (161 to 168).
QIcon PaneIcon(UINT iconId);
// The application icon, at the given edge length in pixels.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();
// The splash picture (bitmap 311).
QPixmap SplashPicture(int width, int height);
