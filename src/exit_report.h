#pragma once
// What ponder says on standard error about the listing once the terminal is
// restored: where it went, what failed, and the command that reads it.

#include <string>
#include <vector>

#include "hosts/posix/listing_report.h"

namespace ponder {

// The lines for standard error at the end of the run, each without "ponder: ";
// a command to run stands alone on a line indented by four blanks.
// `reader` is the shell command that reads a listing file.
std::vector<std::string> listingExitLines(const ListingReport& report, const std::string& reader);

// Those lines as one text, each as "ponder: ..." (a command as it is) with
// its line end, with the
// reader found by listingReaderCommand when a line names it.
std::string listingExitText(const ListingReport& report, const std::string& ownFolder);

// The command that reads a listing where the user stands: "ponder-listing"
// when the one found on PATH is the one in `ownFolder`, the running
// program's (or there is none there), else the path of the one beside (relative to the
// working directory when it lies inside it), quoted for the shell where
// needed. Nothing is run to find out.
std::string listingReaderCommand(const std::string& ownFolder);

}  // namespace ponder
