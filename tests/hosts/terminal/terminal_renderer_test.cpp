// The renderer's bytes read back through a terminal emulator: whatever the
// changes, the terminal shows the model; and a typed key costs a few bytes.

#include "hosts/terminal/terminal_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "support/vterm_screen.h"

namespace ponder {
namespace {

using test::VtermScreen;

class TerminalRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm", 1);
    fd_ = open("/dev/null", O_WRONLY);
  }
  void TearDown() override { close(fd_); }

  // The emulator shows every row of `screen` and its cursor.
  static void expectShown(const VtermScreen& terminal, const Screen& screen, int step) {
    for (int row = 1; row <= Screen::kScrollRows; ++row) {
      std::string expected = screen.rowTrimmed(row);
      if (row == terminal.rows() && expected.size() == Screen::kColumns) expected.pop_back();
      expected.erase(expected.find_last_not_of(' ') + 1);
      ASSERT_EQ(terminal.row(row - 1), expected) << "row " << row << " after change " << step;
    }
    ASSERT_EQ(terminal.cursor().row, screen.cursorRow() - 1) << "after change " << step;
    ASSERT_EQ(terminal.cursor().col, screen.cursorColumn() - 1) << "after change " << step;
  }

  int fd_ = -1;
};

TEST_F(TerminalRendererTest, TheTerminalShowsTheModelAfterAnyChanges) {
  for (auto [rows, cols] : {std::pair{24, 80}, std::pair{30, 100}}) {
    TerminalRenderer renderer(fd_);
    VtermScreen terminal(rows, cols);
    Screen screen;
    std::mt19937 random(static_cast<unsigned>(rows));
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    renderer.begin();
    for (int step = 0; step < 3000; ++step) {
      switch (below(8)) {
        case 0:
          screen.moveCursor(1 + below(24), 1 + below(80));
          break;
        case 1:
          screen.endLine();  // scrolls on the bottom row
          break;
        case 2:
          if (below(20) == 0) screen.clearScreen();
          break;
        case 3:
          below(2) ? screen.hideCursor() : screen.showCursor();
          break;
        default: {
          std::string text(static_cast<std::size_t>(1 + below(below(4) == 0 ? 90 : 4)), ' ');
          for (char& c : text) c = below(3) == 0 ? ' ' : static_cast<char>('!' + below(94));
          screen.printText(text);
        }
      }
      renderer.draw(screen, rows, cols);
      terminal.feed(renderer.takeOutput());
      expectShown(terminal, screen, step);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(TerminalRendererTest, ATypedKeyCostsItsCellsAndNoMore) {
  TerminalRenderer renderer(fd_);
  Screen screen;
  renderer.begin();
  screen.moveCursor(20, 3);
  screen.printText("-");
  screen.hideCursor();
  renderer.draw(screen, 24, 80);
  std::string reply;
  for (char key : std::string("what a day")) {
    reply += key;
    renderer.takeOutput();
    screen.moveCursor(20, 3);
    screen.printText(reply + "_");
    screen.moveCursor(20, 3 + static_cast<int>(reply.size()));
    renderer.draw(screen, 24, 80);
    // The letter over the old mark, the new mark and one step back; the
    // first letter steps back onto the entry's dash first.
    EXPECT_LE(renderer.takeOutput().size(), reply.size() == 1 ? 4u : 3u) << "after " << reply;
  }
}

}  // namespace
}  // namespace ponder
