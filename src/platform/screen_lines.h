#pragma once
// Reading the screen's rows as lines of text, as both narrators of the screen
// (log_narrator.h and transcript_narrator.h) read them.

#include <string>

#include "platform/screen.h"

namespace ponder {

// `text` without the blanks that lead and trail it.
inline std::string trimmed(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The text before the cursor on its row, blanks included; the cursor must be
// on a row of the screen.
inline std::string textBeforeCursor(const Screen& screen) {
  return screen.rowText(screen.cursorRow())
      .substr(0, static_cast<std::size_t>(screen.cursorColumn() - 1));
}

}  // namespace ponder
