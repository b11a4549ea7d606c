/*
 * Feeds the named files through one reader into a page sink, and checks beforehand that no input
 * is also the output. A file that can't be opened or read is reported and the rest still go on,
 * with the result false at the end. The output check instead ends the program at the first clash.
 */
#include "listing_program/listing_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "listing/reader.h"
#include "listing_program/messages.h"

namespace ponder::listing {

bool readFiles(const std::vector<std::string>& files, PageSink& sink,
               const BlankPageRuns* blankRuns) {
  bool allRead = true;
  // Pieces that stay in the processor's cache between the read and the
  // reader: larger ones made the copy out of the system's cache slower.
  std::vector<char> chunk(1 << 16);
  Reader reader(sink);
  for (const std::string& name : files) {
    const bool standardInput = name == "-";
    const std::string shown = standardInput ? "standard input" : name;
    int fd = standardInput ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      complain(shown + ": " + std::strerror(errno));
      allRead = false;
      continue;
    }
    // Both counters run on over all the files, so each file's share is the difference from its
    // start: 5 before and 8 after means 3 here.
    const std::uint64_t droppedBefore = reader.droppedCharacters();
    const std::uint64_t skippedBefore = blankRuns ? blankRuns->skippedPages() : 0;
    for (;;) {
      ssize_t n = ::read(fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        complain(shown + ": " + std::strerror(errno));
        allRead = false;
        break;
      }
      if (n == 0) break;
      reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    }
    // Also reached after a read error, so what was read still comes out. It puts the reader back
    // to plain text, or a code cut short at the end of one file would swallow the first bytes of
    // the next.
    reader.finish();
    if (!standardInput) ::close(fd);
    if (auto dropped = reader.droppedCharacters() - droppedBefore; dropped > 0)
      complain(shown + ": " + std::to_string(dropped) +
               " characters overprinted beyond what one line keeps were left out");
    if (blankRuns) {
      if (auto skipped = blankRuns->skippedPages() - skippedBefore; skipped > 0)
        complain(shown + ": " + std::to_string(skipped) +
                 " blank pages following a blank page were left out");
    }
  }
  return allRead;
}

void refuseInputAsOutput(const Options& options) {
  struct stat out {};
  bool known = options.output == "-" ? ::fstat(STDOUT_FILENO, &out) == 0
                                     : ::stat(options.output.c_str(), &out) == 0;
  // An output that doesn't exist yet can't be an input, and a terminal or a pipe may well be both.
  if (!known || !S_ISREG(out.st_mode)) return;
  for (const std::string& name : options.files) {
    struct stat in {};
    bool standardInput = name == "-";
    if ((standardInput ? ::fstat(STDIN_FILENO, &in) : ::stat(name.c_str(), &in)) != 0) continue;
    // Device and inode together identify a file, so another path or a link to it is caught too.
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
      complain((standardInput ? "standard input" : name) + ": input file is output file");
      std::exit(1);
    }
  }
}

}  // namespace ponder::listing
