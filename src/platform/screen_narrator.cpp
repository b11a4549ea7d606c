#include "platform/screen_narrator.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/reply_prompt.h"

namespace ponder {
namespace {

std::string trimmed(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

std::string trimmedEnd(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Where the reply begins on its row once it has been typed over the mark.
constexpr std::size_t kReplyStart = kReplyEntryColumn - 1;

// The text before the cursor on its row.
std::string beforeCursor(const Screen& screen) {
  return screen.rowText(screen.cursorRow())
      .substr(0, static_cast<std::size_t>(screen.cursorColumn() - 1));
}

}  // namespace

void ScreenNarrator::say(std::vector<ToldLine>& lines, int row, const std::string& text,
                         bool atPrompt) {
  std::string& told = told_[static_cast<std::size_t>(row)];
  if (text == told) return;
  bool continues = !told.empty() && text.compare(0, told.size(), told) == 0;
  std::string news = trimmed(continues ? text.substr(told.size()) : text);
  // The reply prompt's lone mark is no line of the conversation.
  // What the user typed at the prompt stands there as it was typed; text
  // that a cleared screen put on the prompt's row does not.
  bool typed = atPrompt && news == trimmed(typedAtPrompt_);
  if (!news.empty() && news != kReplyMark) lines.push_back({std::move(news), typed});
  told = text;
}

std::vector<ToldLine> ScreenNarrator::look(const Screen& screen, bool waitingForKey) {
  std::array<std::string, kRows + 1> now{};
  for (int row = 1; row <= kRows; ++row)
    now[static_cast<std::size_t>(row)] = screen.rowTrimmed(row);

  // How far the text has scrolled since the last look: the shift under which
  // most of the lines seen then are still in their places (the smallest such
  // shift; none when no line is, as when a lone line changes in place).
  int shift = 0;
  int best = 0;
  for (int candidate = 0; candidate < kRows; ++candidate) {
    int kept = 0;
    for (int row = 1; row + candidate <= kRows; ++row) {
      const std::string& before = seen_[static_cast<std::size_t>(row + candidate)];
      if (!before.empty() && before == now[static_cast<std::size_t>(row)]) ++kept;
    }
    if (kept > best) {
      best = kept;
      shift = candidate;
    }
  }
  for (int row = 1; row <= kRows && shift > 0; ++row) {
    int was = row + shift;
    told_[static_cast<std::size_t>(row)] =
        was <= kRows ? std::move(told_[static_cast<std::size_t>(was)]) : std::string();
  }
  promptRow_ = promptRow_ - shift >= 1 ? promptRow_ - shift : 0;
  // Nothing of a blank row has been told, so a line written there is new.
  for (int row = 1; row <= kRows; ++row)
    if (now[static_cast<std::size_t>(row)].empty()) told_[static_cast<std::size_t>(row)].clear();

  std::vector<ToldLine> lines;
  int cursor = screen.cursorRow();
  // What is new on the row of the last key wait is what the user typed there.
  for (int row = 1; row < cursor && row <= kRows; ++row)
    say(lines, row, now[static_cast<std::size_t>(row)], row == promptRow_);
  if (waitingForKey && cursor <= kRows && promptRow_ != cursor) {
    promptRow_ = cursor;
    entryColumn_ = screen.cursorColumn();
    typedAtPrompt_.clear();
    std::string before = beforeCursor(screen);
    before.erase(before.find_last_not_of(' ') + 1);
    // A question waiting for its answer; not a reply typed so far.
    questionPrompt_ = trimmed(before).size() > 1 && before.back() == '?';
    if (questionPrompt_) say(lines, cursor, before, false);
  }
  entry_.clear();
  if (waitingForKey && cursor <= kRows && cursor == promptRow_) {
    // The answer runs from the prompt to the cursor; the reply from the
    // editor's column to its mark, under the cursor once a key has come.
    std::string before = beforeCursor(screen);
    auto start = static_cast<std::size_t>(questionPrompt_ ? entryColumn_ : kReplyEntryColumn) - 1;
    std::string row = screen.rowText(cursor);
    auto at = static_cast<std::size_t>(screen.cursorColumn() - 1);
    bool editing = questionPrompt_ || (at < row.size() && row[at] == kReplyEntryMark);
    if (editing && before.size() > start) entry_ = before.substr(start);
    typedAtPrompt_ = entry_;
  }
  seen_ = std::move(now);
  return lines;
}

std::vector<ToldLine> ScreenNarrator::finish(const Screen& screen) {
  std::vector<ToldLine> lines = look(screen, false);
  int cursor = screen.cursorRow();
  if (cursor <= kRows) say(lines, cursor, seen_[static_cast<std::size_t>(cursor)], false);
  return lines;
}

int ScreenNarrator::promptRow(const Screen& screen) const {
  int cursor = screen.cursorRow();
  if (cursor > kRows) return 0;
  if (!trimmed(beforeCursor(screen)).empty()) return cursor;
  // A reply prompt written on the bottom row moves up with the scroll that
  // makes room for its entry, leaving the cursor at the start of the row below.
  if (screen.cursorColumn() == 1 && cursor > 1 &&
      screen.rowTrimmed(cursor - 1) == replyPromptRow() &&
      !written_[static_cast<std::size_t>(cursor - 1)])
    return cursor - 1;
  return 0;
}

void ScreenNarrator::writeLine(std::string& out, const std::string& text) {
  if (blankHeld_) out += '\n';
  blankHeld_ = false;
  anyLine_ = true;
  out += text;
  out += '\n';
}

std::string ScreenNarrator::transcript(const Screen& screen, bool waitingForKey, bool echoAnswers) {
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
    std::string text = prompt == cursor ? beforeCursor(screen) : screen.rowTrimmed(prompt);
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

std::string ScreenNarrator::finishTranscript(const Screen& screen, bool echoAnswers) {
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
