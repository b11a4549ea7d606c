// The word diagnostics that diagnostics mode "P" sends to the printer.

#include "conversation/word_diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_fixture.h"

namespace ponder {
namespace {

// The handler is built on the display, so it is declared after it. Print mode is set in the
// constructor, and a test of another mode changes it before calling print().
struct Diagnostics {
  MemoryPlatform platform;
  DisplayState display;
  RecordingHandler handler{display};

  Diagnostics() { display.diagMode = DiagMode::Print; }
  // Tags `typed` and prints its diagnostics; returns the tags.
  TagResult print(const std::string& typed) {
    // Reply and tags are new on each call, so no entry found in one reply carries over to the
    // next.
    ReplyRecord reply;
    setReply(reply, typed);
    TagResult tags;
    tagReply(reply, tags);
    printWordDiagnostics(platform, handler, display, tags);
    return tags;
  }
  MemoryPrinterPort& port() { return platform.printerPort(); }
};

// One line per entry found, list after list, the feel-like line after its
// list, none for the pejorative.
const char* const kDiagnosticReply = "I NEVER FEEL LIKE A FIERCE IDIOT";
// Five lines, a count the always-failing printer test relies on. FIERCE appears twice because it
// is found in two lists, FEX and FBX.
const char* const kDiagnosticLines =
    "NEG(N) =  8  NEVER\r\n"
    "FEX(N) =  72  FIERCE\r\n"
    "FED    =  FEEL LIKE\r\n"
    "FBX(N) =  140  FIERCE\r\n"
    "FBX(N) =  180  IDIOT\r\n";

// Lines follow the order of the lists, not of the reply: "fierce dream" prints DREAM (56) before
// FIERCE (72). The text printed is the entry, which can be shorter than the word typed, as VIV for
// "viva".
TEST(WordDiagnostics, ModePPrintsEachEntryFound) {
  struct Case {
    const char* typed;
    const char* lines;
  } cases[] = {
      {kDiagnosticReply, kDiagnosticLines},
      {"I feel like a fierce dream",
       "FEX(N) =  56  DREAM\r\n"
       "FEX(N) =  72  FIERCE\r\n"
       "FED    =  FEEL LIKE\r\n"
       "FBX(N) =  140  FIERCE\r\n"
       "FBD    =  FEEL LIKE\r\n"},
      {"It was terrible, a boon, viva",
       "NEG(N) =  20 TERRIBLE\r\n"
       "FED(N) =  157 VIV\r\n"
       "FBD(N) =  285  TERRI\r\n"},
      {"what a twit", ""},
  };
  for (const auto& c : cases) {
    Diagnostics d;
    d.display.printerFlag = false;  // the lines go out whatever the listing flag says
    d.print(c.typed);
    EXPECT_EQ(d.port().bytes(), c.lines) << c.typed;
    // No error number was recorded, so each line expected above went out without recovery being
    // called.
    EXPECT_TRUE(d.handler.numbers.empty());
  }
}

TEST(WordDiagnostics, OtherModesPrintNothing) {
  for (DiagMode mode : {DiagMode::Off, DiagMode::On}) {
    Diagnostics d;
    d.display.diagMode = mode;
    d.print(kDiagnosticReply);
    EXPECT_EQ(d.port().bytes(), "") << static_cast<int>(mode);
  }
}

TEST(WordDiagnostics, AFailingLineGoesToRecoveryAndTheNextIsStillTried) {
  Diagnostics d;
  // The second argument limits the failure to one write, so only the first line is lost.
  d.port().failWith(kErrorOutOfPaper, 1);
  d.print(kDiagnosticReply);
  EXPECT_EQ(d.handler.numbers, std::vector<int>{kErrorOutOfPaper});
  // sizeof counts the terminating NUL, hence the minus 1: the 20 bytes of the NEG line are skipped
  // and the other four lines must arrive intact.
  EXPECT_EQ(d.port().bytes(),
            std::string(kDiagnosticLines).substr(sizeof("NEG(N) =  8  NEVER\r\n") - 1));
}

// With no count given, every write fails. Since the handler records the number and returns,
// printing goes on and recovery is called once for each of the five lines, not once for the whole
// reply.
TEST(WordDiagnostics, APrinterThatAlwaysFailsCostsEveryLine) {
  Diagnostics d;
  d.port().failWith(kErrorDeviceTimeout);
  d.print(kDiagnosticReply);
  EXPECT_EQ(d.handler.numbers, std::vector<int>(5, kErrorDeviceTimeout));
  EXPECT_EQ(d.port().bytes(), "");
}

}  // namespace
}  // namespace ponder
