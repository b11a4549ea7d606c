/*
 * Builds the program's error lines and ends it after a one-off answer on standard output.
 */
#include "listing_program/messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/posix/standard_output.h"

namespace ponder::listing {

void complain(std::string_view text) {
  // Put together first, so that a single fwrite carries the whole line.
  std::string line = "ponder-listing: ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void answerAndExit(std::string_view text) {
  if (int err = writeAndCloseStandardOutput(text); err != 0) {
    complain(std::string("standard output: ") + std::strerror(err));
    std::exit(1);
  }
  std::exit(0);
}

}  // namespace ponder::listing
