// The least a curses program does, as a baseline for ponder's launch and
// memory: start, greet, echo each key until "q" or a signal ends it.

#include <curses.h>

int main() {
  initscr();
  cbreak();
  noecho();
  printw("   Hello!");
  refresh();
  for (int key = getch(); key != 'q' && key != ERR; key = getch()) {
    addch(static_cast<chtype>(key));
    refresh();
  }
  endwin();
  return 0;
}
