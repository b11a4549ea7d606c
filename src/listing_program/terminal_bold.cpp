/*
 * Looks up bold and reset in terminfo and copies them without padding before freeing the entry.
 */
#include "listing_program/terminal_bold.h"

#include "hosts/posix/terminfo_padding.h"

// After the standard headers: term.h defines many short macros.
#include <curses.h>
#include <term.h>

namespace ponder::listing {
namespace {

bool present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1) && *capability;
}

}  // namespace

std::optional<BoldCodes> terminalBold(int fd) {
  int status = 0;
  // Without a status pointer, setupterm would print a message and exit instead of returning an
  // error.
  if (setupterm(nullptr, fd, &status) != OK) return std::nullopt;
  const char* on = tigetstr(const_cast<char*>("bold"));
  const char* off = tigetstr(const_cast<char*>("sgr0"));
  BoldCodes codes;
  if (present(on) && present(off)) {
    appendWithoutPadding(codes.on, on);
    appendWithoutPadding(codes.off, off);
  }
  // Comes after the copying, because on and off may point into the entry freed here.
  del_curterm(cur_term);
  return codes;
}

}  // namespace ponder::listing
