#include "hosts/posix/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace ponder {
namespace {

std::string decodeAll(std::string_view bytes, bool timedOut = true) {
  KeyDecoder decoder(KeyDecoder::standardKeySequences());
  decoder.feed(bytes);
  std::string keysSeen;
  for (std::string key; !(key = decoder.next(timedOut)).empty();) keysSeen += key + "|";
  return keysSeen;
}

TEST(KeyDecoder, DecodesTerminalBytesIntoPcKeys) {
  struct Case {
    std::string bytes;
    std::string keys;
  } cases[] = {
      {"ab", "a|b|"},
      {"\r", "\r|"},
      {"\n", "\r|"},
      {"\x7f", "\b|"},
      {"\b", "\b|"},
      {"\x1b[D", keys::extended(75) + "|"},
      {"\x1bOD", keys::extended(75) + "|"},
      {"\x1b[C", keys::extended(77) + "|"},
      {"\x1b[A\x1b[B", keys::extended(72) + "|" + keys::extended(80) + "|"},
      {"\x1b[H\x1b[F", keys::extended(71) + "|" + keys::extended(79) + "|"},
      {"\x1b[2~\x1b[3~", keys::extended(82) + "|" + keys::extended(83) + "|"},
      {"\x1b[5~\x1b[6~", keys::extended(73) + "|" + keys::extended(81) + "|"},
      {"\x1bOP\x1b[21~", keys::extended(59) + "|" + keys::extended(68) + "|"},
      {"\x1b", "\x1b|"},
      {"\x1bx", "\x1b|x|"},
      // An unknown sequence is swallowed whole, not typed as letters.
      {"\x1b[1;5Cz", keys::extended(0) + "|z|"},
      // So are one with an intermediate byte, an SS3 whose last byte is the
      // last printable one, and an unknown Linux-console key.
      {"\x1b[2 qz", keys::extended(0) + "|z|"},
      {"\x1bO~z", keys::extended(0) + "|z|"},
      {"\x1b[[xz", keys::extended(0) + "|z|"},
      // Beyond ASCII, UTF-8 characters become their code-page-437 bytes; those
      // the code page lacks (emoji, the euro sign) and broken bytes are left
      // out, and the rest of the input still comes through.
      {"caf\xc3\xa9 \xc3\x89", "c|a|f|\x82| |\x90|"},
      {"a\xf0\x9f\x98\x80"
       "b\xe2\x82\xac"
       "c",
       "a|b|c|"},
      {"\xc3x\xa9y\xe9", "x|y|"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.keys) << c.bytes;
}

TEST(KeyDecoder, WaitsForTheRestOfAKeyUntilTimedOut) {
  KeyDecoder decoder(KeyDecoder::standardKeySequences());
  decoder.feed("\x1b");
  EXPECT_TRUE(decoder.waitingForSequence());
  EXPECT_EQ(decoder.next(false), "");
  decoder.feed("[");
  EXPECT_EQ(decoder.next(false), "");
  decoder.feed("D");
  EXPECT_EQ(decoder.next(false), keys::extended(75));
  EXPECT_TRUE(decoder.empty());
  // A UTF-8 character split across two reads.
  decoder.feed("\xc3");
  EXPECT_TRUE(decoder.waitingForSequence());
  EXPECT_EQ(decoder.next(false), "");
  decoder.feed("\xbc");
  EXPECT_EQ(decoder.next(false), "\x81");
  // A character that never gets its rest is left out once the wait is over.
  decoder.feed("\xe2\x82");
  EXPECT_EQ(decoder.next(false), "");
  EXPECT_EQ(decoder.next(true), "");
  EXPECT_TRUE(decoder.empty());
}

// The terminal's own key strings stand before the common ones, as the
// terminal platform builds the table: where both know a sequence, the
// terminal's meaning wins; a longer sequence still wins over its prefix.
TEST(KeyDecoder, TerminalsOwnSequencesComeFirst) {
  std::vector<KeySequence> sequences = {{"\x1b[D", keys::extended(keys::kScanHome)},
                                        {"\x1b[99q", keys::extended(keys::kScanLeft)}};
  for (auto& entry : KeyDecoder::standardKeySequences()) sequences.push_back(std::move(entry));
  KeyDecoder decoder(std::move(sequences));
  decoder.feed("\x1b[D\x1b[99q\x1b[C\x1b[11~");
  EXPECT_EQ(decoder.next(true), keys::extended(keys::kScanHome));
  EXPECT_EQ(decoder.next(true), keys::extended(keys::kScanLeft));
  EXPECT_EQ(decoder.next(true), keys::extended(keys::kScanRight));
  EXPECT_EQ(decoder.next(true), keys::extended(keys::kScanF1));
  EXPECT_TRUE(decoder.empty());
}

TEST(KeyDecoder, LongestKnownSequenceWinsOverItsPrefix) {
  const std::string shortKey = keys::extended(keys::kScanUp);
  const std::string longKey = keys::extended(keys::kScanHome);
  KeyDecoder decoder({{"\x1b[1", shortKey}, {"\x1b[1~", longKey}});
  decoder.feed("\x1b[1");
  EXPECT_EQ(decoder.next(false), "") << "the longer one may still be arriving";
  decoder.feed("~\x1b[1x");
  EXPECT_EQ(decoder.next(false), longKey);
  EXPECT_EQ(decoder.next(false), shortKey);
  EXPECT_EQ(decoder.next(false), "x");
  decoder.feed("\x1b[1");
  EXPECT_EQ(decoder.next(true), shortKey);
}

TEST(KeyDecoder, SingleByteCharsetGoesThroughItsTable) {
  InputCharset latin1{false, {}};
  // The table the terminal builds from the locale: ISO 8859-1 is Unicode's first 256.
  for (int byte = 0x80; byte <= 0xff; ++byte)
    latin1.high[byte - 0x80] =
        static_cast<std::int16_t>(unicodeToCp437(static_cast<char32_t>(byte)));
  KeyDecoder decoder(KeyDecoder::standardKeySequences(), latin1);
  decoder.feed("tr\xe8s \xa4\xdf");
  std::string seen;
  for (std::string key; !(key = decoder.next(true)).empty();) seen += key;
  EXPECT_EQ(seen, "tr\x8as \xe1");
}

TEST(KeyDecoder, OverlongControlSequenceIsNotWaitedFor) {
  // Pasted text with an escape that never ends: the decoder gives up on it
  // after the longest a key could be, rather than waiting for more and more.
  KeyDecoder decoder(KeyDecoder::standardKeySequences());
  decoder.feed("\x1b[" + std::string(100, '1') + "x");
  EXPECT_FALSE(decoder.waitingForSequence());
  EXPECT_EQ(decoder.next(false), keys::extended(0));
  std::string seen;
  for (std::string key; !(key = decoder.next(false)).empty();) seen += key;
  EXPECT_EQ(seen, std::string(70, '1') + "x");
  // A control code inside a sequence ends it, and counts as itself.
  decoder.feed("\x1b[12\r");
  EXPECT_EQ(decoder.next(false), keys::extended(0));
  EXPECT_EQ(decoder.next(false), "\r");
}

}  // namespace
}  // namespace ponder
