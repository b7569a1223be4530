#pragma once

// The text layer of a PDF as Qt writes it: each font's ToUnicode map, uncompressed, tells a
// reader which character every glyph stands for. Where several characters share one glyph
// (人 and the Kangxi radical ⼈ in most Chinese fonts) the map names only one of them, and
// not always the one that was printed; these maps are corrected here.

#include <functional>
#include <string>

namespace pdftextlayer {

// Rewrites the Unicode values of every bfchar entry and every bfrange array of the ToUnicode
// maps in pdf, in place: a value that correct changes is replaced when both are in the Basic
// Multilingual Plane, so the file keeps its length and every offset in it stays right.
// Returns the number of values changed.
int CorrectUnicodeMaps(std::string& pdf, const std::function<char32_t(char32_t)>& correct);

} // namespace pdftextlayer
