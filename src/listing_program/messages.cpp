/*
 * Writes text to the C streams by length, so it needs no terminating null.
 */
#include "listing_program/messages.h"

#include <cstdio>
#include <string>

namespace ponder::listing {

void complain(std::string_view text) {
  std::string line = "ponder-listing: ";
  line += text;
  line += '\n';
  // One call for the whole line, as stderr is not fully buffered.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace ponder::listing
