#include "core/decimal_separator.h"

#include <clocale>

namespace core {

std::string UserDecimalSeparator() {
  // setlocale's result may be overwritten by the next call: keep a copy of the current name.
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  std::string separator = ".";
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && *point != '\0') separator = point;
  }
  std::setlocale(LC_NUMERIC, previous.c_str());
  return separator;
}

}  // namespace core
