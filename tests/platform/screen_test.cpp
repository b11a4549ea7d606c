/*
 * Checks where text lands on a screen of 25 rows and 80 columns, both counted from 1: when an item
 * moves to a new row, wraps in place or makes the text area scroll. Each test builds its own
 * Screen, places the cursor, prints, and reads back the cursor and the row text, so the tests
 * share no state and can run in any order.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

TEST(Screen, PrintTextMovesAnItemThatWouldPassColumn80) {
  Screen screen;
  screen.moveCursor(1, 75);
  screen.printText("abcdef");  // 6 characters from column 75 would end in column 80
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.rowTrimmed(1), std::string(74, ' ') + "abcdef");
  screen.printText("1234567");  // column 1; fits
  screen.moveCursor(2, 76);
  screen.printText("xxxxxx");  // would pass column 80: new line
  EXPECT_EQ(screen.rowTrimmed(3), "xxxxxx");
}

TEST(Screen, ItemLongerThan80WrapsInPlace) {
  Screen screen;
  screen.moveCursor(1, 5);
  // No row holds 90 characters, so moving the item would not help: 76 fill columns 5 to 80, and
  // the other 14 open row 2.
  screen.printText(std::string(90, 'x'));
  EXPECT_EQ(screen.rowText(1), std::string(4, ' ') + std::string(76, 'x'));
  EXPECT_EQ(screen.rowTrimmed(2), std::string(14, 'x'));
  EXPECT_EQ(screen.cursorColumn(), 15);
}

TEST(Screen, EightyCharactersEndTheRow) {
  Screen screen;
  screen.printText(std::string(80, 'y'));
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, EndLineScrollsRows1To24AndRow25StaysPut) {
  Screen screen;
  screen.moveCursor(25, 1);
  screen.printText("status");
  screen.moveCursor(1, 1);
  screen.printText("first");
  screen.moveCursor(24, 1);
  screen.printText("last");
  // Rows 2 to 24 move up by one: "last" lands in row 23 and "first" leaves at the top.
  screen.endLine();
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.rowTrimmed(23), "last");
  EXPECT_EQ(screen.rowTrimmed(24), "");
  EXPECT_EQ(screen.rowTrimmed(1), "");
  EXPECT_EQ(screen.rowTrimmed(25), "status");
}

TEST(Screen, TabToWritesBlanksOrEndsTheLineFirst) {
  Screen screen;
  screen.printText("ab");
  screen.tabTo(10);
  EXPECT_EQ(screen.cursorColumn(), 10);
  EXPECT_EQ(screen.cursorRow(), 1);
  screen.printText("x");
  // The x left the cursor in column 11, so column 5 can only be reached on the next row.
  screen.tabTo(5);  // already past column 5
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 5);
  screen.tabTo(5);  // already there: nothing
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.rowText(2).substr(0, 4), "    ");
}

TEST(Screen, ClearScreenEmptiesAndHomes) {
  Screen screen;
  screen.moveCursor(10, 10);
  screen.printText("x");
  screen.clearScreen();
  EXPECT_EQ(screen.rowTrimmed(10), "");
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace ponder
