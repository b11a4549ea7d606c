#pragma once
// Follows the screen from one look to the next and tells which lines are new,
// so that someone who cannot see the redrawn grid (a screen reader reading a
// live region) hears each line of the conversation once, when it is complete:
// a line counts as complete when the cursor has left its row, and a question's
// prompt as soon as the program waits for the answer. It tells them in two
// forms: trimmed lines for a live region, and a transcript for a reader of
// lines (a screen reader on a plain terminal, a pipe, an editor's shell).

#include <array>
#include <cstdint>
#include <optional>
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

class ScreenNarrator {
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

  // The transcript since the last call, in code page 437: each line once, when
  // it is complete, as the screen has it (leading blanks kept, trailing ones
  // dropped) and ended by "\n"; a run of blank lines comes out as one, and
  // none stands before the first line or after the last, so a screen that
  // scrolls away blank adds nothing. When `waitingForKey`, the prompt before
  // the cursor (a question's "? ", the reply's "- ") is given up to the
  // answer without a line end. `echoAnswers`: the input does not echo what is
  // typed, so once the answer's line is complete the answer and the line end
  // follow (and the prompt's trailing blanks only before an answer); else the
  // input has echoed both. Independent of look(); use one or the other.
  std::string transcript(const Screen& screen, bool waitingForKey, bool echoAnswers);

  // At the end: what transcript() gives, the cursor's own row as well, and a
  // line end after a prompt left unanswered.
  std::string finishTranscript(const Screen& screen, bool echoAnswers);

 private:
  // Tells what is new of `row`, now `text`; `atPrompt`: the row of the last key wait.
  void say(std::vector<ToldLine>& lines, int row, const std::string& text, bool atPrompt);
  // Adds one complete line of text to `out`, after the blank line held back.
  void writeLine(std::string& out, const std::string& text);
  // The row whose prompt waits for a key, 0 when none: the cursor's own, or
  // the reply prompt's just above a cursor that a scroll left in column 1.
  int promptRow(const Screen& screen) const;

  static constexpr int kRows = Screen::kScrollRows;
  std::array<std::string, kRows + 1> seen_{};  // each row's text at the last look (1-based)
  std::array<std::string, kRows + 1> told_{};  // how much of each row has been told
  int promptRow_ = 0;            // the row of the last key wait, 0 when none is on screen
  int entryColumn_ = 0;          // where what is typed at that prompt begins
  bool questionPrompt_ = false;  // that prompt is a question's, not the reply editor's
  std::string entry_;
  std::string typedAtPrompt_;  // the entry at the last key wait on that row

  // The transcript's own state. What it has written of each row (1-based;
  // empty when the row was passed blank, none when nothing of it yet).
  std::array<std::optional<std::string>, kRows + 1> written_{};
  std::uint64_t scrollsSeen_ = 0;
  int pendingRow_ = 0;         // the row of a prompt written without its line end
  std::string pendingPrompt_;  // that prompt as written
  bool pendingReply_ = false;  // it is the reply prompt, which the reply overwrites
  bool blankHeld_ = false;     // a blank line to write before the next line
  bool anyLine_ = false;       // something has been written
};

}  // namespace ponder
