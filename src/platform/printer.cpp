/*
 * Breaks printer text into 80-column lines and passes the bytes on to the port; text and line ends
 * share one column count, so wrapping holds from call to call.
 */
#include "platform/printer.h"

namespace ponder {

void Printer::printerText(std::string_view s) {
  // With 78 characters on the line, a 5-character item moves down whole, while one of 100 fills
  // the line first.
  if (s.size() <= static_cast<std::size_t>(kColumns) &&
      column_ + static_cast<int>(s.size()) > kColumns)
    printerEndLine();
  while (!s.empty()) {
    auto room = static_cast<std::size_t>(kColumns - column_);
    std::string_view piece = s.substr(0, room);
    port_->write(piece);
    column_ += static_cast<int>(piece.size());
    s.remove_prefix(piece.size());
    if (column_ >= kColumns) printerEndLine();
  }
}

void Printer::printerEndLine() {
  port_->write("\r\n");
  column_ = 0;
}

void Printer::printerNumber(long number) {
  std::string text = number < 0 ? "-" : " ";
  text += std::to_string(number < 0 ? -number : number);
  text += ' ';
  printerText(text);
}

void Printer::printerCodes(std::string_view bytes) {
  port_->write(bytes);
}

}  // namespace ponder
