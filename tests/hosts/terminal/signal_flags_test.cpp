// Signals recorded by their flags, and what a cell shows in each character set.

#include "hosts/terminal/signal_flags.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <clocale>
#include <string>

#include "hosts/terminal/terminal_renderer.h"

namespace ponder {
namespace {

TEST(SignalFlags, AFloodOfSignalsLosesNone) {
  SignalFlags flags({SIGUSR1, SIGUSR2});
  // Far more catches than the wake-up pipe holds bytes, none of them read.
  for (int i = 0; i < 100000; ++i) raise(SIGUSR2);
  raise(SIGUSR1);
  std::uint32_t usr1 = flags.take(SIGUSR1);
  std::uint32_t usr2 = flags.take(SIGUSR2);
  EXPECT_NE(usr1, 0u);
  EXPECT_GT(usr1, usr2) << "the later signal has the later arrival number";
  EXPECT_EQ(flags.take(SIGUSR1), 0u) << "taking clears the flag";
  flags.drainWake();
}

TEST(SignalFlags, PutsThePreviousActionsBack) {
  struct sigaction before {};
  sigaction(SIGUSR1, nullptr, &before);
  { SignalFlags flags({SIGUSR1}); }
  struct sigaction after {};
  sigaction(SIGUSR1, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(TerminalRenderer, CellsShowTheirCharacterOrTheNearestAscii) {
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  struct Case {
    unsigned char byte;
    const char* utf8;
    const char* ascii;
  } cases[] = {
      {'a', "a", "a"},
      {0x82, "\xc3\xa9", "e"},
      {0x90, "\xc3\x89", "E"},
      {0xe1, "\xc3\x9f", "s"},
      {0xc9, "\xe2\x95\x94", "+"},
      {0xb2, "\xe2\x96\x93", "#"},
      {0xa8, "\xc2\xbf", "?"},
      {0x00, " ", " "},
  };
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (const auto& c : cases) EXPECT_EQ(TerminalRenderer::glyph(c.byte), c.utf8) << int(c.byte);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  for (const auto& c : cases) EXPECT_EQ(TerminalRenderer::glyph(c.byte), c.ascii) << int(c.byte);
  // Outside UTF-8 no byte beyond ASCII is drawn as a question mark but the
  // inverted one, whose nearest ASCII it is.
  for (int byte = 128; byte < 256; ++byte)
    if (byte != 0xa8) {
      EXPECT_NE(TerminalRenderer::glyph(static_cast<unsigned char>(byte)), "?") << byte;
    }
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace ponder
