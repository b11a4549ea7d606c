/*
 * Runs the two ends of a session over its shared state. The opening prepares the selection waits,
 * the pacing and the question rotation before it greets the user, then lets one answer decide on
 * the printed listing. The close sends its text through the session's response field and the
 * common output routine, and ends the listing last, after the date line.
 */
#include "conversation/startup.h"

#include "conversation/closing_notice.h"
#include "conversation/output.h"

namespace ponder {
namespace {

void show(Session& session, std::string_view text) {
  session.state.response = std::string(text);
  showCurrentResponse(session);
}

}  // namespace

// Needs at least HH:MM in digits. 13:07:00 gives hour 13, so the result is a space, 1, the slice
// ":07" and " pm"; 09:05:00 keeps its first five characters.
std::string clockText(const std::string& timeText) {
  int hour = (timeText[0] - '0') * 10 + (timeText[1] - '0');
  if (hour > 12) return " " + std::to_string(hour - 12) + timeText.substr(2, 3) + " pm";
  return timeText.substr(0, 5) + " am";
}

void startUp(Session& session) {
  Platform& platform = session.platform;
  ConversationState& state = session.state;
  // The recovery is in force already (session.errors); the word lists, the
  // banks and the closing notice are constant tables.
  initFamilyWaits(state.selection.waits);
  state.display.diagMode = DiagMode::Off;
  calibrateTimeBase(platform, state.pacing, state.display.outputPhase, state.random,
                    state.calibration);
  initQuestionRotation(state.selection.rotation, state.random);

  Screen& screen = platform.screen();
  screen.clearScreen();
  screen.endLine();
  screen.endLine();
  showLine(screen, "   Hello!");
  screen.endLine();
  pauseFourUnits(platform, state.pacing);
  std::string answer =
      lineInput(platform, "   Do you want a printed listing of this interaction?  (Y/N) [N] ");
  // An empty answer gives an empty string here, not an exception, so it counts as the default N;
  // "y" and "Yes" both start the listing.
  state.display.printerFlag = upperCase(answer.substr(0, 1)) == "Y";
  if (state.display.printerFlag) startListing(platform, session.errors);
}

void closeDown(Session& session) {
  Platform& platform = session.platform;
  ConversationState& state = session.state;
  Screen& screen = platform.screen();
  state.selection.tags.tagString.clear();
  state.selection.familyCode.clear();
  for (int i = 0; i < 4; ++i) screen.endLine();
  screen.moveCursor(screen.cursorRow() - 2, 3);
  pauseTwoUnits(platform, state.pacing);
  pauseTwoUnits(platform, state.pacing);
  show(session, "Well, goodbye to you.  Say hello again any time.");
  show(session, "");
  show(session, "");
  screen.endLine();
  screen.endLine();
  fadeOut(platform, state.pacing);
  // Set after the fade and before the first notice row, so that the rows and the date line are
  // shown in this phase.
  state.display.outputPhase = OutputPhase::ClosingNotice;
  screen.moveCursor(5, 3);

  for (const NoticeRow& row : kClosingNotice) {
    if (row.pauseBefore) pauseUnit(platform, state.pacing);
    show(session, row.text);
  }
  show(session, "Date  " + platform.dateText() + "   " + clockText(platform.timeText()));
  show(session, "");
  endListing(platform, session.errors, state.display);
}

}  // namespace ponder
