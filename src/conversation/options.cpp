/*
 * Reads a seed and a time base from text, makes a value fit to show in a message, and chooses
 * between line mode and the full screen. The functions keep no state between calls and need no
 * order. A text that does not qualify gives an empty optional, not a clamped number.
 */
#include "conversation/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/utf8.h"

namespace ponder {

std::optional<std::uint32_t> seedFromText(const std::string& text) {
  // Signs and spaces must go here, because strtoull accepts them and would wrap "-1" to a huge
  // value.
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

std::string shownValue(std::string_view value) {
  constexpr char kHex[] = "0123456789ABCDEF";
  auto escape = [&](const char* prefix, char32_t code, int digits, std::string& out) {
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(code >> shift) & 15];
  };
  std::string out;
  for (std::size_t i = 0; i < value.size();) {
    std::size_t length = utf8Length(static_cast<unsigned char>(value[i]));
    // The length is checked against what is left first, so all_of cannot run past the end on a
    // cut-off sequence.
    if (length == 0 || length > value.size() - i ||
        !std::all_of(value.begin() + i + 1, value.begin() + i + length, isUtf8Continuation))
      length = 1;  // a stray byte stays as it is
    const char32_t c =
        length == 1 ? static_cast<unsigned char>(value[i]) : decodeUtf8(value.substr(i), length);
    // Doubled so that a typed \x00 cannot be mistaken for an escaped NUL.
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      escape("\\x", c, 2, out);
    } else if (length > 1 && (c <= 0x9f || isFormatCharacter(c))) {
      if (c <= 0xFFFF)
        escape("\\u", c, 4, out);
      else
        escape("\\U", c, 8, out);
    } else {
      out += value.substr(i, length);
    }
    i += length;
  }
  return out;
}

bool plainModeChosen(bool asked, const char* term, bool inputIsTerminal, bool outputIsTerminal) {
  // Just the exact name counts, and the null test must come before strcmp.
  bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  return asked || dumb || !inputIsTerminal || !outputIsTerminal;
}

}  // namespace ponder
