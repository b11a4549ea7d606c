#include "platform/screen_narrator.h"

#include <utility>

namespace ponder {
namespace {

std::string trimmed(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

void ScreenNarrator::say(std::vector<std::string>& lines, int row, const std::string& text) {
  std::string& told = told_[static_cast<std::size_t>(row)];
  if (text == told) return;
  bool continues = !told.empty() && text.compare(0, told.size(), told) == 0;
  std::string news = trimmed(continues ? text.substr(told.size()) : text);
  // The reply prompt's lone mark is no line of the conversation.
  if (!news.empty() && news != "-") lines.push_back(std::move(news));
  told = text;
}

std::vector<std::string> ScreenNarrator::look(const Screen& screen, bool waitingForKey) {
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

  std::vector<std::string> lines;
  int cursor = screen.cursorRow();
  for (int row = 1; row < cursor && row <= kRows; ++row)
    say(lines, row, now[static_cast<std::size_t>(row)]);
  if (waitingForKey && cursor <= kRows && promptRow_ != cursor) {
    promptRow_ = cursor;
    std::string before =
        screen.rowText(cursor).substr(0, static_cast<std::size_t>(screen.cursorColumn() - 1));
    before.erase(before.find_last_not_of(' ') + 1);
    // A question waiting for its answer; not a reply typed so far.
    if (trimmed(before).size() > 1 && before.back() == '?') say(lines, cursor, before);
  }
  seen_ = std::move(now);
  return lines;
}

std::vector<std::string> ScreenNarrator::finish(const Screen& screen) {
  std::vector<std::string> lines = look(screen, false);
  int cursor = screen.cursorRow();
  if (cursor <= kRows) say(lines, cursor, seen_[static_cast<std::size_t>(cursor)]);
  return lines;
}

}  // namespace ponder
