#pragma once

#include "frame/COutputListModel.h"

#include <QIcon>

inline constexpr int kOutputToneIconSize = 12;

// The small icon of a tone, drawn by us at 1x and 2x: a red disc with a cross for errors,
// an amber triangle with "!" for warnings, a blue disc with "i" for notes. Plain is a blank
// of the same size, so that text in a list of icons stays aligned.
const QIcon& OutputToneIcon(EOutputTone tone);
