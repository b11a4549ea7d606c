#include "listing/text_renderer.h"

#include <gtest/gtest.h>

#include "listing_fixture.h"
#include "platform/printer.h"

namespace ponder::listing {
namespace {

using namespace std::string_literals;

const TextOptions kTags{"<b>", "</b>"};

TEST(TextRenderer, ARealConversationByteForByte) {
  EXPECT_EQ(renderText(fixture("conversation.prn")), fixture("conversation.txt"));
}

TEST(TextRenderer, AppendedConversationsWithARuleBetween) {
  const std::string one = fixture("conversation.txt");
  const std::string listing = fixture("conversation.prn");
  EXPECT_EQ(renderText(listing + listing), one + std::string(kConversationRule) + "\n" + one);

  // Two listings read one after the other, as two files are.
  std::string out;
  TextRenderer renderer(out);
  Reader reader(renderer);
  reader.feed(listing);
  reader.finish();
  reader.feed(
      "\x1b"
      "E\r\n    last\r\n");
  reader.finish();
  EXPECT_EQ(out, one + std::string(kConversationRule) + "\n    last\n");
}

TEST(TextRenderer, EmphasisBetweenTheBoldCodes) {
  const std::string turn =
      "\x18\x1b<\x1b@\x1bN\x09\r\n\x1b"
      "E\r\n    How are you?\r\n\x1b"
      "F\r\n    fine\r\n"
      "\x1b"
      "E    closing line\r\n\x0c\x1b@\r\n";
  EXPECT_EQ(renderText(turn, kTags),
            "    <b>How are you?</b>\n\n    fine\n    <b>closing line</b>\n");
  EXPECT_EQ(renderText(turn), "    How are you?\n\n    fine\n    closing line\n");
  // Double strike is bold as well; blanks never switch the style.
  EXPECT_EQ(renderText("\x1bGab \x1bHcd\x1bG  \r\n", kTags), "<b>ab </b>cd\n");
}

TEST(TextRenderer, AReplyOfSeventySixCharactersFillsThePrinterLine) {
  // The bytes exactly as the printer service writes a 76-character reply.
  struct Capture : PrinterPort {
    void write(std::string_view bytes) override { out += bytes; }
    std::string out;
  };
  auto port = std::make_unique<Capture>();
  Capture& capture = *port;
  Printer printer(std::move(port));
  const std::string reply(76, 'r');
  printer.printerCodes(
      "\x1b"
      "F");
  printer.printerEndLine();
  printer.printerText("    ");
  printer.printerText(reply);
  printer.printerEndLine();
  printer.printerCodes(
      "\x1b"
      "E");
  printer.printerEndLine();
  printer.printerText("    ");
  printer.printerText("Go on.");
  printer.printerEndLine();
  EXPECT_EQ(renderText(capture.out), "    " + reply + "\n\n\n    Go on.\n");

  // And in the real conversation.
  const std::string text = fixture("conversation.txt");
  const std::string full =
      "    It would be good to hear her voice again after such a long time, I suppose!!\n\n\n";
  EXPECT_NE(text.find(full), std::string::npos);
}

TEST(TextRenderer, OverprintedLines) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"ABC\rABC\r\n", "<b>ABC</b>\n"},  // struck twice: bold
      {"ABC\r__ \r\n", "ABC\n"},         // underlined: the letters stay
      {"ABC\r X\r\n", "AXC\n"},          // the later strike shows
      {"A\bB\r\n", "B\n"},               // back space
      {"\x1b"
       "E"
       "AB\rA\r\n",
       "<b>AB</b>\n"},  // emphasised stays bold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(renderText(c.bytes, kTags), c.text);
  }
}

TEST(TextRenderer, PositionsAndWidths) {
  EXPECT_EQ(renderText("A\tB\r\n"), "A       B\n");
  EXPECT_EQ(renderText("\x0e"
                       "WIDE\r\nnarrow\r\n"),
            "W I D E\nnarrow\n");
  EXPECT_EQ(renderText("\x0f"
                       "condensed\x12 pica\r\n"),
            "condensed pica\n");
  EXPECT_EQ(renderText("\x80\xe1\xc4\xc4\r\n"), "Çß──\n");
  EXPECT_EQ(renderText("trailing   \r\n\r\n\r\n\x0c"), "trailing\n");
}

TEST(TextRenderer, UsualLinesComeOutAsTheWalkOverSpansMakesThem) {
  // Plain text takes a line of one span a short way; wanting bold takes every
  // line through the walk over spans, which with the codes taken out must
  // give the same text.
  const std::string cases[] = {
      fixture("conversation.prn"),
      "  indented\r\n\r\n\r\nafter blanks   \r\n   \r\nlast",
      "\x1b$\x30\x00placed\r\n\x1b$\x31\x00 off the column\r\n"s,
      "\x0f"
      "condensed line\x12\r\n\x1bM elite\r\n\x1bP",
      "A\fB\r\n\r\nC\f\f\r\nD",
      std::string(85, 'x') + "\r\n" + std::string(80, ' ') + "\r\nend",
      "\x1bl\x05margin\r\nnext\r\n\x1bGbold\x1bH\r\n",
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    std::string tagged = renderText(bytes, kTags);
    for (std::string_view tag : {"<b>", "</b>"})
      for (auto at = tagged.find(tag); at != std::string::npos; at = tagged.find(tag))
        tagged.erase(at, tag.size());
    EXPECT_EQ(tagged, renderText(bytes));
  }
}

TEST(TextRenderer, BlankPagesAndFormFeedsAddNoRules) {
  EXPECT_EQ(renderText("\f\fA\f\f"), "A\n");
  EXPECT_EQ(renderText("A\fB"), "A\n" + std::string(kConversationRule) + "\nB\n");
  EXPECT_EQ(renderText(""), "");
}

}  // namespace
}  // namespace ponder::listing
