/*
 * Feeds raw terminal bytes into a KeyDecoder and checks the key strings that next() hands back one
 * at a time, an empty string meaning that no key is ready. The argument to next() says whether the
 * wait for further bytes has run out, which decides what becomes of a lone escape. The tests cover
 * whole inputs, a sequence arriving in pieces, and a table with extra entries ahead of the
 * standard ones.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace ponder {
namespace {

// Calls next() until it returns an empty string, and adds a bar after each key so that boundaries
// show: escape then x must come out as two keys, not one.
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
      {"\t\xe9", "\t|\xe9|"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.keys) << c.bytes;
}

// An empty result must leave the held bytes in place: escape, [ and D arrive in separate feeds and
// still join into one key.
TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilTimedOut) {
  KeyDecoder decoder(KeyDecoder::standardKeySequences());
  decoder.feed("\x1b");
  EXPECT_TRUE(decoder.waitingForSequence());
  EXPECT_EQ(decoder.next(false), "");
  decoder.feed("[");
  EXPECT_EQ(decoder.next(false), "");
  decoder.feed("D");
  EXPECT_EQ(decoder.next(false), keys::extended(75));
  EXPECT_TRUE(decoder.empty());
}

// The terminal's own key strings stand before the common ones, as the
// terminal platform builds the table: where both know a sequence, the
// terminal's meaning wins; a longer sequence still wins over its prefix.
TEST(KeyDecoder, TerminalsOwnSequencesComeFirst) {
  // The standard table gives the first sequence key 75, so getting Home back shows that the
  // earlier entry won.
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

}  // namespace
}  // namespace ponder
