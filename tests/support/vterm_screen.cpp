/*
 * Passes program output to a libvterm emulator and reads rows, cells and the cursor position back
 * from it on demand. Cursor visibility alone is pushed the other way, by a callback during feeding
 * or reset.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

namespace ponder::test {
namespace {

int setTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean != 0;
  return 1;
}

// Static because libvterm keeps the pointer to this table rather than a copy.
const VTermScreenCallbacks kCallbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = setTermProp;
  return callbacks;
}();

}  // namespace

VtermScreen::VtermScreen(int rows, int cols) {
  reset(rows, cols);
}

VtermScreen::~VtermScreen() {
  vterm_free(vterm_);
}

void VtermScreen::reset(int rows, int cols) {
  // Null only when the constructor calls.
  if (vterm_ != nullptr) vterm_free(vterm_);
  vterm_ = vterm_new(rows, cols);
  rows_ = rows;
  cols_ = cols;
  cursorVisible_ = true;
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // The emulator holds the address of cursorVisible_, so this object must stay where it is.
  vterm_screen_set_callbacks(screen_, &kCallbacks, &cursorVisible_);
  vterm_screen_reset(screen_, 1);
}

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

std::string VtermScreen::row(int row) const {
  // Up to four bytes of UTF-8 a cell.
  std::string text(static_cast<std::size_t>(cols_) * 4, '\0');
  const VTermRect rect{row, row + 1, 0, cols_};
  text.resize(vterm_screen_get_text(screen_, text.data(), text.size(), rect));
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, erasing everything; "ab  "
  // is cut at 2.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VtermScreen::text() const {
  std::string all;
  for (int r = 0; r < rows_; ++r) all += row(r) + "\n";
  return all;
}

std::uint32_t VtermScreen::character(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, {row, col}, &cell);
  return cell.chars[0];
}

VtermScreen::Place VtermScreen::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return {pos.row, pos.col};
}

}  // namespace ponder::test
