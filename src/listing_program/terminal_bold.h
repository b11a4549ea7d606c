#pragma once
// The terminal's own bold, from its terminfo entry.

#include <optional>
#include <string>

namespace ponder::listing {

struct BoldCodes {
  std::string on;
  std::string off;
};

// The codes that start and end bold on the terminal described by TERM for the
// output `fd`, padding removed; empty codes when the terminal has no bold, and
// nothing when terminfo does not know the terminal.
std::optional<BoldCodes> terminalBold(int fd);

// ANSI bold, for --color=always where terminfo has no answer.
inline BoldCodes ansiBold() {
  return {"\x1b[1m", "\x1b[0m"};
}

}  // namespace ponder::listing
