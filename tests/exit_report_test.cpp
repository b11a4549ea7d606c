/*
 * Pins down the closing messages about a listing, comparing the whole vector from listingExitLines
 * so that wording, order and number of lines all count. The first test runs a table of reports
 * through it with one reader name; the second varies the reader's command instead.
 */
#include "exit_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ponder {
namespace {

TEST(ListingExitLines, SayWhereTheListingWentAndWhatFailed) {
  // The first character decides the kind: '|' makes a command, '/' neither command nor regular
  // file, so /dev/lp0 gets no "read it with" line.
  auto report = [](const char* destination, bool received,
                   const std::function<void(ListingReport&)>& more = {}) {
    ListingReport r;
    r.destination = destination;
    r.command = destination[0] == '|';
    r.regularFile = !r.command && destination[0] != '/';
    r.received = received;
    // Runs last, so a case can override the derived fields; calling an empty std::function would
    // throw.
    if (more) more(r);
    return r;
  };
  struct Case {
    ListingReport report;
    std::vector<std::string> lines;
  };
  // File names must survive being pasted into a shell: a space brings quotes, a leading '-' brings
  // "./" so it isn't read as an option. Not received and no openFailure gives no lines.
  const Case cases[] = {
      {report("ponder-listing.prn", true),
       {"the listing is in ponder-listing.prn; read it with:",
        "    ponder-listing ponder-listing.prn"}},
      {report("my talk.prn", true),
       {"the listing is in my talk.prn; read it with:", "    ponder-listing 'my talk.prn'"}},
      {report("-talk.prn", true),
       {"the listing is in -talk.prn; read it with:", "    ponder-listing ./-talk.prn"}},
      {report("/dev/lp0", true), {"the listing went to /dev/lp0"}},
      {report("|lp -o raw", true,
              [](ListingReport& r) { r.stopped = "'lp -o raw' exited with status 1"; }),
       {"the listing went to the command 'lp -o raw'",
        "the listing stopped: 'lp -o raw' exited with status 1"}},
      {report("ponder-listing.prn", false,
              [](ListingReport& r) { r.openFailure = "ponder-listing.prn is a symbolic link"; }),
       {"the listing could not be opened: ponder-listing.prn is a symbolic link"}},
      {report("|sleep 9", true,
              [](ListingReport& r) { r.leftRunning = "the spooler 'sleep 9' (process 12)"; }),
       {"the listing went to the command 'sleep 9'",
        "the spooler 'sleep 9' (process 12) had not finished; it was left running"}},
      {report("ponder-listing.prn", false), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(listingExitLines(c.report, "ponder-listing"), c.lines);
}

TEST(ListingExitLines, NameTheReaderAsGiven) {
  ListingReport report;
  report.destination = "talk.prn";
  report.regularFile = report.received = true;
  // The reader's command arrives already quoted and must pass through unchanged.
  EXPECT_EQ(listingExitLines(report, "'my build/ponder-listing'"),
            (std::vector<std::string>{"the listing is in talk.prn; read it with:",
                                      "    'my build/ponder-listing' talk.prn"}));
}

}  // namespace
}  // namespace ponder
