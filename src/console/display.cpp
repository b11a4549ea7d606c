/*
 * Puts each response on the screen and, while the listing is on, on the printer too. startListing
 * opens the printout, showResponse and echoReplyToListing then add the two sides of the
 * conversation, and endListing closes it. Printer output is grouped into lines, each handed to
 * printerAction with the shared ErrorHandler. Emphasis is printer state that carries over from one
 * call to the next: responses switch it on, echoed replies switch it off.
 */
#include "console/display.h"

#include <string>

namespace ponder {
namespace {

// Epson ESC/P codes of the listing.
constexpr std::string_view kEmphasisOn =
    "\x1b"
    "E";
constexpr std::string_view kEmphasisOff =
    "\x1b"
    "F";
constexpr std::string_view kOpenListing =
    "\x18"
    "\x1b<"
    "\x1b@"
    "\x1bN\x09";
constexpr std::string_view kCloseListing =
    "\x0c"
    "\x1b@";

constexpr std::string_view kIndent = "    ";
constexpr int kScreenDiagColumn = 54;
constexpr int kScreenTextColumn = 3;
// Blanks that bring the listing's diagnostic line to column 44.
constexpr std::size_t kListingDiagBlanks = 43;

}  // namespace

void showResponse(Platform& platform, ErrorHandler& errors, PacingState& pacing,
                  const DisplayState& display, std::string_view response,
                  std::string_view familyCode, std::string_view tagString) {
  // Read once: a failing printer line turns the listing off, yet the rest of
  // this response's lines are still tried.
  const bool listing = display.printerFlag;
  const bool conversing = display.outputPhase == OutputPhase::Conversation;
  // The screen needs exactly On, the listing anything but Off, so a mode that is neither shows
  // diagnostics in the listing alone.
  const bool diagOnScreen = display.diagMode == DiagMode::On && conversing;
  const bool diagInListing = display.diagMode != DiagMode::Off;

  // The pause comes before any output, so it delays screen and listing alike.
  lengthPause(platform, pacing, response);
  Screen& screen = platform.screen();
  if (diagOnScreen) {
    screen.tabTo(kScreenDiagColumn);
    screen.printText(familyCode);
    screen.printText(" ");
    screen.printText(tagString);
    screen.endLine();
  }
  screen.tabTo(kScreenTextColumn);
  screen.printText(response);
  screen.endLine();

  if (!listing) return;
  Printer& printer = platform.printer();
  // Outside the conversation a response takes a single emphasized line, and the return keeps
  // diagnostics out of the listing whatever the mode.
  if (!conversing) {
    printerAction(errors, [&] {
      printer.printerCodes(kEmphasisOn);
      printer.printerText(kIndent);
      printer.printerText(response);
      printer.printerEndLine();
    });
    return;
  }
  if (diagInListing) {
    printerAction(errors, [&] {
      printer.printerText(std::string(kListingDiagBlanks, ' '));
      printer.printerText(familyCode);
      printer.printerText(" ");
      printer.printerText(tagString);
      printer.printerEndLine();
    });
  }
  // The code goes out on a line of its own, after the diagnostics, so it does not emphasize them.
  // No kEmphasisOff follows here; the next echoed reply sends it.
  printerAction(errors, [&] {
    printer.printerCodes(kEmphasisOn);
    printer.printerEndLine();
  });
  printerAction(errors, [&] {
    printer.printerText(kIndent);
    printer.printerText(response);
    printer.printerEndLine();
  });
}

void echoReplyToListing(Platform& platform, ErrorHandler& errors, const DisplayState& display,
                        std::string_view reply) {
  // The flag is read afresh, so a listing turned off during the last response gets no echo.
  if (!display.printerFlag) return;
  Printer& printer = platform.printer();
  printerAction(errors, [&] {
    printer.printerCodes(kEmphasisOff);
    printer.printerEndLine();
  });
  printerAction(errors, [&] {
    printer.printerText(kIndent);
    printer.printerText(reply);
    printer.printerEndLine();
  });
}

// Takes no DisplayState and tests no flag: whether a listing is wanted is for the caller to
// decide.
void startListing(Platform& platform, ErrorHandler& errors) {
  Printer& printer = platform.printer();
  printer.newListing();
  printerAction(errors, [&] {
    printer.printerCodes(kOpenListing);
    printer.printerEndLine();
  });
}

void endListing(Platform& platform, ErrorHandler& errors, const DisplayState& display) {
  // With the flag off, no closing codes are sent, even if a listing was started earlier.
  if (!display.printerFlag) return;
  Printer& printer = platform.printer();
  printerAction(errors, [&] {
    printer.printerCodes(kCloseListing);
    printer.printerEndLine();
  });
}

}  // namespace ponder
