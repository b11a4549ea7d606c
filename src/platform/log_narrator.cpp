#include "platform/log_narrator.h"

#include <utility>

#include "platform/reply_prompt.h"
#include "platform/screen_lines.h"

namespace ponder {

void LogNarrator::say(std::vector<ToldLine>& lines, int row, const std::string& text,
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

std::vector<ToldLine> LogNarrator::look(const Screen& screen, bool waitingForKey) {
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
    std::string before = textBeforeCursor(screen);
    before.erase(before.find_last_not_of(' ') + 1);
    // A question waiting for its answer; not a reply typed so far.
    questionPrompt_ = trimmed(before).size() > 1 && before.back() == '?';
    if (questionPrompt_) say(lines, cursor, before, false);
  }
  entry_.clear();
  if (waitingForKey && cursor <= kRows && cursor == promptRow_) {
    // The answer runs from the prompt to the cursor; the reply from the
    // editor's column to its mark, under the cursor once a key has come.
    std::string before = textBeforeCursor(screen);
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

std::vector<ToldLine> LogNarrator::finish(const Screen& screen) {
  std::vector<ToldLine> lines = look(screen, false);
  int cursor = screen.cursorRow();
  if (cursor <= kRows) say(lines, cursor, seen_[static_cast<std::size_t>(cursor)], false);
  return lines;
}

}  // namespace ponder
