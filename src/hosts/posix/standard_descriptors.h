#pragma once
// Descriptors 0, 1 and 2 that a program was started without: the first file
// it opened would take the number and be read or written as a standard stream.

#include <string>

namespace ponder {

// Which of the standard descriptors were closed at start-up.
struct StandardDescriptors {
  bool inputClosed = false;
  bool outputClosed = false;
  bool errorClosed = false;
  // Why a closed one could not be filled, when one could not: the program
  // must not start, since the next file it opened would take its place.
  std::string unfilled;
};

// Puts /dev/null on each of 0, 1 and 2 that is closed, opened the other way
// round (standard input for writing, the outputs for reading), so that using
// it still fails as the closed descriptor did (EBADF) while no file opened
// later can take its number; where /dev/null cannot be opened, the end of a
// pipe that works the other way round does the same. Call it first, before
// anything opens a file.
StandardDescriptors openClosedStandardDescriptors();

}  // namespace ponder
