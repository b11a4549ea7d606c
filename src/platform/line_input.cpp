#include <utility>
#include <vector>

#include "platform/platform.h"

namespace ponder {
namespace {

constexpr std::size_t kLongestLine = 255;

// The part of a typed line that the caller sees.
std::string answerText(const std::string& line) {
  std::size_t start = line.find_first_not_of(" \t\n");
  if (start == std::string::npos) return {};
  if (line[start] == '"') {
    std::size_t close = line.find('"', start + 1);
    return line.substr(start + 1,
                       close == std::string::npos ? std::string::npos : close - start - 1);
  }
  std::size_t comma = line.find(',', start);
  return line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

}  // namespace

std::string lineInput(Platform& platform, std::string_view prompt) {
  Screen& screen = platform.screen();
  screen.printText(prompt);
  screen.printText("? ");
  std::string line;
  std::vector<std::pair<int, int>> places;  // where each typed character stands
  auto eraseLast = [&] {
    auto [row, column] = places.back();
    places.pop_back();
    line.pop_back();
    if (row < 1) return;  // scrolled off the top
    screen.moveCursor(row, column);
    screen.printText(" ");
    screen.moveCursor(row, column);
  };
  auto type = [&](const std::string& key) {
    // The last cell of the bottom row scrolls the text area once it is
    // written, and the places typed so far move up with it.
    bool scrolls =
        screen.cursorRow() == Screen::kScrollRows && screen.cursorColumn() == Screen::kColumns;
    places.emplace_back(screen.cursorRow(), screen.cursorColumn());
    line += key;
    screen.printText(key);
    if (scrolls)
      for (auto& place : places) --place.first;
  };
  for (;;) {
    std::string key = platform.waitKey(kForever);
    if (key.empty()) continue;
    if (keys::isEnter(key)) break;
    if (keys::isDeleteLast(key)) {
      if (!line.empty()) eraseLast();
    } else if (keys::isEscape(key)) {
      while (!line.empty()) eraseLast();
    } else if (keys::isTypable(key) && line.size() < kLongestLine) {
      type(key);
    }
  }
  screen.endLine();
  return answerText(line);
}

}  // namespace ponder
