// The renderer's bytes read back through a terminal emulator: whatever the
// changes, the terminal shows the model; and a typed key costs a few bytes.

#include "hosts/terminal/terminal_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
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

TEST_F(TerminalRendererTest, CursorMovesAndScrollsTakeTheShortestWay) {
  // From the cursor at row 10, column 40 of a full screen, xterm's shortest
  // way for each change: a step back, cells written again, a carriage
  // return, a new line, one-step and counted moves, and the scroll of "ind".
  struct Case {
    const char* change;
    std::function<void(Screen&)> apply;
    std::size_t bytes;
  } cases[] = {
      {"one left", [](Screen& s) { s.moveCursor(10, 39); }, 1},
      {"three right over text", [](Screen& s) { s.moveCursor(10, 43); }, 3},
      {"to the row's start", [](Screen& s) { s.moveCursor(10, 1); }, 1},
      {"one up", [](Screen& s) { s.moveCursor(9, 40); }, 3},
      {"one down", [](Screen& s) { s.moveCursor(11, 40); }, 4},
      {"to the next row's start", [](Screen& s) { s.moveCursor(11, 1); }, 2},
      {"far up, same column", [](Screen& s) { s.moveCursor(2, 40); }, 4},
      {"to a far row's start", [](Screen& s) { s.moveCursor(3, 1); }, 5},
      {"far off in both", [](Screen& s) { s.moveCursor(20, 70); }, 8},
      {"scroll by one with new text",
       [](Screen& s) {
         s.moveCursor(24, 30);
         s.endLine();
         s.printText("new");
       },
       10},
      {"scroll by three",
       [](Screen& s) {
         s.moveCursor(24, 30);
         for (int i = 0; i < 3; ++i) s.endLine();
       },
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TerminalRenderer renderer(fd_);
    VtermScreen terminal(24, 80);
    Screen screen;
    renderer.begin();
    for (int row = 1; row <= Screen::kScrollRows; ++row) {
      screen.moveCursor(row, 1);
      screen.printText("line " + std::to_string(row) + " of what has been said so far");
    }
    screen.moveCursor(10, 40);
    renderer.draw(screen, 24, 80);
    terminal.feed(renderer.takeOutput());
    c.apply(screen);
    renderer.draw(screen, 24, 80);
    std::string bytes = renderer.takeOutput();
    EXPECT_LE(bytes.size(), c.bytes) << testing::PrintToString(bytes);
    terminal.feed(bytes);
    expectShown(terminal, screen, 1);
  }
}

// The last screen stays with the cursor on the row below its text, where the
// shell's prompt will stand, and the terminal's modes are put back.
TEST_F(TerminalRendererTest, CloseDownLeavesTheTextAboveTheCursorAndTheModesReset) {
  struct Case {
    int rows;
    int lastRow;             // the last row with text, 1-based
    int textRow, cursorRow;  // 0-based, after the close down
  } cases[] = {
      {24, 10, 9, 10},
      {24, 24, 22, 23},  // the text moves up a row to make room
      {30, 24, 23, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, text to row " + std::to_string(c.lastRow));
    TerminalRenderer renderer(fd_);
    VtermScreen terminal(c.rows, 80);
    Screen screen;
    renderer.begin();
    screen.moveCursor(c.lastRow, 1);
    screen.printText("the last words");
    screen.moveCursor(3, 5);
    screen.hideCursor();
    renderer.draw(screen, c.rows, 80);
    terminal.feed(renderer.takeOutput());
    renderer.end(screen, c.rows);
    std::string ending = renderer.takeOutput();
    terminal.feed(ending);
    EXPECT_EQ(terminal.row(c.textRow), "the last words");
    EXPECT_EQ(terminal.cursor().row, c.cursorRow);
    EXPECT_EQ(terminal.cursor().col, 0);
    EXPECT_TRUE(terminal.cursorVisible());
    // xterm's sgr0, cnorm and rmkx, the keypad's own keys turned off last.
    EXPECT_TRUE(ending.ends_with("\x1b(B\x1b[m\x1b[?12l\x1b[?25h\x1b[?1l\x1b>"))
        << testing::PrintToString(ending);
  }
}

}  // namespace
}  // namespace ponder
