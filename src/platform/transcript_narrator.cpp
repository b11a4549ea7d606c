#include "platform/transcript_narrator.h"

#include <algorithm>
#include <utility>

#include "platform/reply_prompt.h"
#include "platform/screen_lines.h"

namespace ponder {
namespace {

std::string trimmedEnd(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Where the reply begins on its row once it has been typed over the mark.
constexpr std::size_t kReplyStart = kReplyEntryColumn - 1;

}  // namespace

int TranscriptNarrator::promptRow(const Screen& screen) const {
  int cursor = screen.cursorRow();
  if (cursor > kRows) return 0;
  if (!trimmed(textBeforeCursor(screen)).empty()) return cursor;
  // A reply prompt written on the bottom row moves up with the scroll that
  // makes room for its entry, leaving the cursor at the start of the row below.
  if (screen.cursorColumn() == 1 && cursor > 1 &&
      screen.rowTrimmed(cursor - 1) == replyPromptRow() &&
      !written_[static_cast<std::size_t>(cursor - 1)])
    return cursor - 1;
  return 0;
}

void TranscriptNarrator::writeLine(std::string& out, const std::string& text) {
  if (blankHeld_) out += '\n';
  blankHeld_ = false;
  anyLine_ = true;
  out += text;
  out += '\n';
}

std::string TranscriptNarrator::transcript(const Screen& screen, bool waitingForKey,
                                           bool echoAnswers) {
  std::string out;
  // The rows move up with the screen's scrolls; those scrolled in are new.
  std::uint64_t shift = screen.scrolls() - scrollsSeen_;
  scrollsSeen_ = screen.scrolls();
  if (shift > 0) {
    for (int row = 1; row <= kRows; ++row) {
      std::uint64_t was = static_cast<std::uint64_t>(row) + shift;
      written_[static_cast<std::size_t>(row)] =
          was <= kRows ? std::move(written_[static_cast<std::size_t>(was)]) : std::nullopt;
    }
    if (pendingRow_ != 0 && static_cast<std::uint64_t>(pendingRow_) <= shift) {
      out += '\n';  // the prompt's row went by unseen: close it
      pendingRow_ = 0;
    } else if (pendingRow_ != 0) {
      pendingRow_ -= static_cast<int>(shift);
    }
  }

  int prompt = waitingForKey ? promptRow(screen) : 0;
  if (prompt == pendingRow_) prompt = 0;  // written already
  int cursor = screen.cursorRow();
  // A blank row counts once the cursor has passed it, and again when the
  // cursor comes back above it and passes it once more.
  for (int row = std::max(cursor, 1); row <= kRows; ++row)
    if (screen.rowTrimmed(row).empty()) written_[static_cast<std::size_t>(row)].reset();
  for (int row = 1; row < cursor && row <= kRows; ++row) {
    if (row == prompt) continue;
    auto& written = written_[static_cast<std::size_t>(row)];
    std::string text = screen.rowTrimmed(row);
    if (row == pendingRow_) {
      // The answer's line is complete: the answer stands after its prompt,
      // the reply where the editor drew it over its mark.
      pendingRow_ = 0;
      written = text;
      std::size_t start = pendingReply_ ? kReplyStart : pendingPrompt_.size();
      std::string head = text.substr(0, std::min(start, text.size()));
      std::string expected = pendingReply_ ? std::string() : trimmedEnd(pendingPrompt_);
      if (trimmedEnd(head) == expected) {
        std::string answer = text.size() > start ? text.substr(start) : std::string();
        // An answer too long for its row goes on in the rows below: it is
        // one answer, typed on one line.
        for (int next = row + 1; next < cursor && next <= kRows &&
                                 screen.rowTrimmed(next - 1).size() == Screen::kColumns;
             ++next) {
          std::string more = screen.rowTrimmed(next);
          answer += more;
          written_[static_cast<std::size_t>(next)] = std::move(more);
        }
        // The prompt's trailing blanks were held back until an answer follows them.
        if (echoAnswers && !answer.empty())
          out += pendingPrompt_.substr(trimmedEnd(pendingPrompt_).size()) + answer;
        if (echoAnswers) out += '\n';
        continue;
      }
      out += '\n';  // overwritten by something else: that is a line of its own
    }
    if (written == text) continue;
    if (text.empty()) {
      // A row passed blank, or one whose text was erased: at most one blank line.
      if (!written && anyLine_) blankHeld_ = true;
      written = std::string();
      continue;
    }
    writeLine(out, text);
    written = std::move(text);
  }

  if (prompt != 0) {
    std::string text = prompt == cursor ? textBeforeCursor(screen) : screen.rowTrimmed(prompt);
    pendingReply_ = trimmed(text) == kReplyMark;
    // The mark stands for the reply; a blank after it keeps the two apart.
    if (pendingReply_) text = replyPromptRow() + " ";
    if (pendingRow_ != 0) out += '\n';  // an earlier prompt whose line never ended
    if (blankHeld_) out += '\n';
    blankHeld_ = false;
    anyLine_ = true;
    // Where the input echoes nothing, the answer comes after the blank; where
    // the terminal echoes, the user types after it.
    out += echoAnswers ? trimmedEnd(text) : text;
    pendingRow_ = prompt;
    pendingPrompt_ = std::move(text);
  }
  return out;
}

std::string TranscriptNarrator::finish(const Screen& screen, bool echoAnswers) {
  std::string out = transcript(screen, false, echoAnswers);
  int cursor = screen.cursorRow();
  if (pendingRow_ != 0) {
    // A prompt left unanswered still ends its line.
    out += '\n';
    written_[static_cast<std::size_t>(pendingRow_)] = screen.rowTrimmed(pendingRow_);
    pendingRow_ = 0;
  }
  if (cursor <= kRows) {
    std::string text = screen.rowTrimmed(cursor);
    auto& written = written_[static_cast<std::size_t>(cursor)];
    if (!text.empty() && written != text) {
      writeLine(out, text);
      written = std::move(text);
    }
  }
  return out;
}

}  // namespace ponder
