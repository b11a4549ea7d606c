// A minimal curses program that makes the changes another program made: it
// reads screens from descriptor 3 and shows each with one refresh, leaving
// ncurses's own optimiser to choose the bytes, then answers on descriptor 4.
// A screen is a line "ROW COLUMN VISIBLE" (0-based) and 24 lines of 80 cells.

#include <curses.h>
#include <unistd.h>

#include <cstdio>

int main() {
  FILE* screens = fdopen(3, "r");
  if (screens == nullptr) return 2;
  initscr();
  cbreak();
  noecho();
  char line[256];
  int row = 0, column = 0, visible = 1;
  while (std::fgets(line, sizeof line, screens) &&
         std::sscanf(line, "%d %d %d", &row, &column, &visible) == 3) {
    for (int r = 0; r < 24 && std::fgets(line, sizeof line, screens); ++r)
      mvaddnstr(r, 0, line, 80);
    move(row, column);
    curs_set(visible);
    refresh();
    if (write(4, "k", 1) != 1) break;
  }
  endwin();
  return 0;
}
