#pragma once

#include <string>
#include <string_view>

// Turns a file-type filter of the Windows form, "Name(*.a)|*.a|All Files(*.*)|*.*||", into
// the form of a Qt file chooser, "Name (*.a);;All Files (*)". A pattern list separated by
// ';' becomes space separated, and "*.*" becomes "*", which on this system also matches
// names without a dot.
std::string QtFileFilter(std::string_view windowsFilter);
