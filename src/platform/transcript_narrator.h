#pragma once
// Follows the screen from one call to the next and gives its transcript, for
// a reader of lines (a screen reader on a plain terminal, a pipe, an editor's
// shell): each line of the conversation once, when it is complete (the cursor
// has left its row), and a question's prompt as soon as the program waits for
// the answer. The page's log region is told its lines by log_narrator.h.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/screen.h"

namespace ponder {

class TranscriptNarrator {
 public:
  // The transcript since the last call, in code page 437: each line once, when
  // it is complete, as the screen has it (leading blanks kept, trailing ones
  // dropped) and ended by "\n"; a run of blank lines comes out as one, and
  // none stands before the first line or after the last, so a screen that
  // scrolls away blank adds nothing. When `waitingForKey`, the prompt before
  // the cursor (a question's "? ", the reply's "- ") is given up to the
  // answer without a line end. `echoAnswers`: the input does not echo what is
  // typed, so once the answer's line is complete the answer and the line end
  // follow (and the prompt's trailing blanks only before an answer); else the
  // input has echoed both.
  std::string transcript(const Screen& screen, bool waitingForKey, bool echoAnswers);

  // At the end: what transcript() gives, the cursor's own row as well, and a
  // line end after a prompt left unanswered.
  std::string finish(const Screen& screen, bool echoAnswers);

 private:
  // Adds one complete line of text to `out`, after the blank line held back.
  void writeLine(std::string& out, const std::string& text);
  // The row whose prompt waits for a key, 0 when none: the cursor's own, or
  // the reply prompt's just above a cursor that a scroll left in column 1.
  int promptRow(const Screen& screen) const;

  static constexpr int kRows = Screen::kScrollRows;
  // What has been written of each row (1-based; empty when the row was
  // passed blank, none when nothing of it yet).
  std::array<std::optional<std::string>, kRows + 1> written_{};
  std::uint64_t scrollsSeen_ = 0;
  int pendingRow_ = 0;         // the row of a prompt written without its line end
  std::string pendingPrompt_;  // that prompt as written
  bool pendingReply_ = false;  // it is the reply prompt, which the reply overwrites
  bool blankHeld_ = false;     // a blank line to write before the next line
  bool anyLine_ = false;       // something has been written
};

}  // namespace ponder
