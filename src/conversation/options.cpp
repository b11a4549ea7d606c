#include "conversation/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ponder {

std::optional<std::uint32_t> seedFromText(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  errno = 0;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value > 4294967295ULL) return {};
  return static_cast<std::uint32_t>(value);
}

std::optional<double> timeBaseFromText(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  double base = std::strtod(text.c_str(), &end);
  // The time base is kept in single precision, so it must fit there.
  if (text.empty() || *end != '\0' || errno == ERANGE || !(base >= 1) ||
      base > std::numeric_limits<float>::max())
    return {};
  return base;
}

bool plainModeChosen(bool asked, const char* term, bool inputIsTerminal, bool outputIsTerminal) {
  bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  return asked || dumb || !inputIsTerminal || !outputIsTerminal;
}

}  // namespace ponder
