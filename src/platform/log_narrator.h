#pragma once
// Follows the screen from one look to the next and tells which lines are new,
// so that someone who cannot see the redrawn grid (a screen reader reading the
// page's log region) hears each line of the conversation once, when it is
// complete: a line counts as complete when the cursor has left its row, and a
// question's prompt as soon as the program waits for the answer. The lines
// are told trimmed, each marked as typed or not. A reader of lines wants a
// transcript instead (transcript_narrator.h).

#include <array>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace ponder {

// A line told, and whether the user typed it (a reply, or the answer to a
// question): a screen reader has heard that already, as it was typed.
struct ToldLine {
  std::string text;
  bool typed = false;
  bool operator==(const ToldLine&) const = default;
};

class LogNarrator {
 public:
  // The lines that have come since the last look, top to bottom, without the
  // blanks that lead and trail them. `waitingForKey`: the program now waits for
  // a key, so the first time it does so on a row, the text before the cursor
  // there (a question's prompt) is told as well.
  std::vector<ToldLine> look(const Screen& screen, bool waitingForKey);

  // At the end: what look() tells, and the cursor's own row as well.
  std::vector<ToldLine> finish(const Screen& screen);

  // What the user has typed so far at the prompt the last look() waited at:
  // the reply in the editor, or the answer after a question; empty when that
  // look did not wait for a key. The cursor stands at its end.
  const std::string& entry() const { return entry_; }

 private:
  // Tells what is new of `row`, now `text`; `atPrompt`: the row of the last key wait.
  void say(std::vector<ToldLine>& lines, int row, const std::string& text, bool atPrompt);

  static constexpr int kRows = Screen::kScrollRows;
  std::array<std::string, kRows + 1> seen_{};  // each row's text at the last look (1-based)
  std::array<std::string, kRows + 1> told_{};  // how much of each row has been told
  int promptRow_ = 0;            // the row of the last key wait, 0 when none is on screen
  int entryColumn_ = 0;          // where what is typed at that prompt begins
  bool questionPrompt_ = false;  // that prompt is a question's, not the reply editor's
  std::string entry_;
  std::string typedAtPrompt_;  // the entry at the last key wait on that row
};

}  // namespace ponder
