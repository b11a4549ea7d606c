// A picture of a conversation on the terminal, as the README shows it: the
// real program's screen read through the terminal emulator and drawn cell by
// cell in DejaVu Sans Mono, light on dark. PONDER_SCREENSHOTS=DIR writes it
// to DIR/terminal.png as well (`make screenshots` keeps it in docs/).

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pty_session.h"

namespace {

using ponder::e2e::PtySession;

std::string utf8(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

// Draws `screen` into a PNG file at `path`; false when cairo cannot write it.
bool drawScreen(const ponder::test::VtermScreen& screen, const std::string& path) {
  constexpr double kCellWidth = 10, kCellHeight = 20, kMargin = 12, kFontSize = 16.5;
  const int width = static_cast<int>(2 * kMargin + screen.cols() * kCellWidth);
  const int height = static_cast<int>(2 * kMargin + screen.rows() * kCellHeight);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.09, 0.09, 0.11);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_set_source_rgb(cr, 0.85, 0.87, 0.84);
  for (int row = 0; row < screen.rows(); ++row)
    for (int col = 0; col < screen.cols(); ++col) {
      std::uint32_t c = screen.character(row, col);
      if (c == 0 || c == ' ') continue;
      cairo_move_to(cr, kMargin + col * kCellWidth, kMargin + row * kCellHeight + 15);
      cairo_show_text(cr, utf8(c).c_str());
    }
  if (screen.cursorVisible()) {
    auto at = screen.cursor();
    cairo_rectangle(cr, kMargin + at.col * kCellWidth, kMargin + at.row * kCellHeight + 17,
                    kCellWidth, 2);
    cairo_fill(cr);
  }
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // The font caches go too, so that a leak check sees nothing left behind.
  cairo_debug_reset_static_data();
  FcFini();
  return written;
}

class Screenshot : public ponder::e2e::ScratchTest {};

TEST_F(Screenshot, AConversationOnTheTerminal) {
  PtySession session({PONDER_BINARY, "--seed", "7", "--time-base", "1", "--printer",
                      (dir / "listing.prn").string()},
                     25, 80);
  ASSERT_TRUE(session.waitFor("(Y/N) [N] ?"));
  session.type("y\r");
  ASSERT_TRUE(session.waitFor("And what's on your mind today?"));
  session.type("I keep thinking about the sea\r");
  ASSERT_TRUE(session.waitFor("How is this a concern for you?")) << session.screenText();
  session.type("It was always there when I was young\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screen().cursor().row > 14 &&
           session.row(session.screen().cursor().row) == "  -";
  })) << session.screenText();
  const std::string picture = (dir / "terminal.png").string();
  ASSERT_TRUE(drawScreen(session.screen(), picture));
  EXPECT_GT(std::filesystem::file_size(picture), 4000u);
  if (const char* keep = std::getenv("PONDER_SCREENSHOTS"); keep != nullptr && *keep != '\0')
    std::filesystem::copy_file(picture, std::filesystem::path(keep) / "terminal.png",
                               std::filesystem::copy_options::overwrite_existing);
  session.type("bye\r");
  EXPECT_EQ(session.waitExit(), 0);
}

}  // namespace
