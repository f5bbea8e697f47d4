#pragma once

// The decimal separator of the user's locale, for programs without Qt (the window asks Qt for its
// own). The core formats every number locale-free and takes the separator as a parameter.

#include <string>

namespace core {

// The decimal separator of the locale the environment names (LC_ALL, LC_NUMERIC, LANG), as the C
// library gives it: the locale's own bytes for it (UTF-8 in a UTF-8 locale). "." when that
// locale is not installed or has no separator. The C library's numeric locale is set back to what
// it was, so nothing else in the program changes.
std::string UserDecimalSeparator();

}  // namespace core
