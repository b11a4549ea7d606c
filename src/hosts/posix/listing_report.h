#pragma once
// How the listing fared in a run, as its port records it for the words at exit.

#include <string>

namespace ponder {

// How the listing fared in this run, filled in by the port and said on
// standard error once the terminal is restored.
struct ListingReport {
  std::string destination;  // as given
  bool command = false;     // a spooler command
  bool regularFile = false;
  bool received = false;    // the destination took bytes in this run
  std::string stopped;      // what failed when the listing stopped without a question
  std::string openFailure;  // why the destination could not be opened, when it could not
  std::string leftRunning;  // spoolers still running when the program ended
};

}  // namespace ponder
