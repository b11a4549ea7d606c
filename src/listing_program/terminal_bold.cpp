#include "listing_program/terminal_bold.h"

// After the standard headers: term.h defines many short macros.
#include <curses.h>
#include <term.h>

namespace ponder::listing {
namespace {

// A terminfo string without its padding ("$<2>"), which only slow terminals need.
std::string withoutPadding(const char* capability) {
  std::string text;
  for (const char* p = capability; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = p + 2;
      while (*close && *close != '>') ++close;
      if (*close) {
        p = close;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

bool present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1) && *capability;
}

}  // namespace

std::optional<BoldCodes> terminalBold(int fd) {
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) return std::nullopt;
  const char* on = tigetstr(const_cast<char*>("bold"));
  const char* off = tigetstr(const_cast<char*>("sgr0"));
  BoldCodes codes;
  if (present(on) && present(off)) codes = BoldCodes{withoutPadding(on), withoutPadding(off)};
  del_curterm(cur_term);
  return codes;
}

}  // namespace ponder::listing
