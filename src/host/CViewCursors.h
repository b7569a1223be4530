#pragma once

// The cursors of the text view. The margin cursor is our own picture: an arrow pointing up
// and to the right, the mirror of the usual one, saying "this selects the line".

#include <QCursor>

QCursor MakeMarginCursor();
