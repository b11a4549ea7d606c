/*
 * Feeds printer control codes and text to a Reader and checks the pages that it hands to its sink.
 * Most tests go through describe(), which turns a run of bytes into one string of pages, lines and
 * spans; the table kCodes pairs inputs with such strings, and a second test joins the same inputs
 * into one long stream. The other tests drive a Reader directly, some with small sinks of their
 * own that record only page counts, sizes or margins. Bytes go in through feed() in pieces, and
 * finish() then brings out a last page that nothing in the bytes has ended.
 */
#include <gtest/gtest.h>

#include "listing_fixture.h"

namespace ponder::listing {
namespace {

using namespace std::string_literals;

// One row of the table: a short input and the full description expected for it, so a stray span,
// line or page fails the case as surely as a missing one.
struct CodeCase {
  const char* name;
  // A string and not a pointer, because many codes take a zero as argument. A literal holding a
  // zero byte needs the s suffix, or the conversion stops at that zero. Literals are split after a
  // hex escape when the next character is a digit or a letter from A to F, since \x takes in all
  // the hex digits that follow: ESC, E, A can't be written as one piece.
  std::string bytes;
  // Each row under a page heading gives the distance down the page, then the spans: column, width
  // if it isn't 12, styles after a plus sign, text in quotes. Down the page 1080 units make an
  // inch, so a sixth-inch line is 180 and n/216 inch is 5n: 0x48 is 72, which gives 360. Across,
  // 120 units make an inch: a pica character takes 12, and 0/24+E'A' is a double-width emphasized
  // A at the left edge.
  std::string pages;  // describe() of the bytes
};

// The bytes from `first` up to `last`, both included.
std::string byteRange(int first, int last) {
  std::string s;
  // The counter is an int so that a range ending at 0xff can end: a char could not count past that
  // value, and the condition would hold forever.
  for (int byte = first; byte <= last; ++byte) s += static_cast<char>(byte);
  return s;
}

// Each CR LF pair moves down one line at the current spacing and back to the margin. At 180 units
// a line, 66 of them cover the 11880 of the default page, so the text after them starts page 2.
std::string lines(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\r\n";
  return s;
}

// Heading of a first page at the default length, 66 lines of 180 units, that no form feed ended;
// one that did end so has " ff" before the line break. It must stay defined above kCodes, whose
// rows are built from it at start-up in order of definition.
const std::string kPage = "page 1 length 11880\n";

// Every code the reader understands, each in a line or two of bytes.
const CodeCase kCodes[] = {
    {"text and line end", "AB\r\nC", kPage + "  0: 0'AB'\n  180: 0'C'\n"},
    {"line feed alone returns the carriage", "AB\nC", kPage + "  0: 0'AB'\n  180: 0'C'\n"},
    {"carriage return overprints", "AB\rC", kPage + "  0: 0'AB' 0'C'\n"},
    {"ESC E and ESC F emphasis",
     "\x1b"
     "EA\x1b"
     "FB",
     kPage + "  0: 0+E'A' 12'B'\n"},
    {"ESC G and ESC H double strike", "\x1bGA\x1bHB", kPage + "  0: 0+G'A' 12'B'\n"},
    {"ESC 4 and ESC 5 italic",
     "\x1b"
     "4A\x1b"
     "5B",
     kPage + "  0: 0+I'A' 12'B'\n"},
    {"ESC - n underline",
     "\x1b-\x01"
     "A\x1b-0B\x1b-1C",
     kPage + "  0: 0+U'A' 12'B' 24+U'C'\n"},
    {"ESC W n double width",
     "\x1bW\x01"
     "AB\x1bW0C",
     kPage + "  0: 0/24'AB' 48'C'\n"},
    {"SO double width for one line, DC4 ends it",
     "\x0e"
     "AB\x14"
     "C\x0e"
     "D\r\nE",
     kPage + "  0: 0/24'AB' 48'C' 60/24'D'\n  180: 0'E'\n"},
    {"SI and DC2 condensed",
     "\x0f"
     "AB\x12"
     "C",
     kPage + "  0: 0/7'AB' 14'C'\n"},
    {"ESC M elite, ESC P pica, ESC g fifteen", "\x1bMAB\x1bPC\x1bgD",
     kPage + "  0: 0/10'AB' 20'C' 32/8'D'\n"},
    {"ESC ! master select",
     "\x1b!\x38"
     "A\x1b!\x00"
     "B"s,
     kPage + "  0: 0/24+EG'A' 24'B'\n"},
    {"ESC ! 1 elite, not condensed",
     "\x1b!\x01"
     "A\x1b!\x00"
     "B"s,
     kPage + "  0: 0/10'A' 10'B'\n"},
    {"ESC ! 4 condensed",
     "\x1b!\x04"
     "A\x1b!\x00"
     "B"s,
     kPage + "  0: 0/7'A' 7'B'\n"},
    {"ESC ! 64 italic",
     "\x1b!\x40"
     "A\x1b!\x00"
     "B"s,
     kPage + "  0: 0+I'A' 12'B'\n"},
    {"ESC ! 128 underline",
     "\x1b!\x80"
     "A\x1b!\x00"
     "B"s,
     kPage + "  0: 0+U'A' 12'B'\n"},
    {"ESC @ resets the modes",
     "\x1b"
     "E\x1bW1A\r\n\x1b@B\r\n",
     kPage + "  0: 0/24+E'A'\n  180: 0'B'\n"},
    {"ESC @ drops the line not yet printed", "AB\x1b@C", kPage + "  0: 0'C'\n"},
    {"ESC @ returns the carriage to the margin it sets",
     "\x1bl\x05"
     "A\r\n\x1b@B",
     kPage + "  0: 60'A'\n  180: 0'B'\n"},
    {"CAN cancels the line since the carriage return",
     "AB\rCD\x18"
     "E",
     kPage + "  0: 0'AB' 0'E'\n"},
    {"ESC < prints nothing", "\x1b<A", kPage + "  0: 0'A'\n"},
    {"ESC U n prints nothing",
     "\x1bU\x01"
     "A",
     kPage + "  0: 0'A'\n"},
    {"ESC 0 eighth-inch lines",
     "\x1b"
     "0A\nB",
     kPage + "  0: 0'A'\n  135: 0'B'\n"},
    {"ESC 1 lines of 7/72 inch",
     "\x1b"
     "1A\nB",
     kPage + "  0: 0'A'\n  105: 0'B'\n"},
    {"ESC 2 sixth-inch lines",
     "\x1b"
     "0\x1b"
     "2A\nB",
     kPage + "  0: 0'A'\n  180: 0'B'\n"},
    {"ESC 3 n lines of n/216 inch",
     "\x1b"
     "3\x48"
     "A\nB",
     kPage + "  0: 0'A'\n  360: 0'B'\n"},
    {"ESC A n lines of n/72 inch",
     "\x1b"
     "A\x18"
     "A\nB",
     kPage + "  0: 0'A'\n  360: 0'B'\n"},
    {"ESC J n feeds without a carriage return",
     "A\x1bJ\x24"
     "B",
     kPage + "  0: 0'A'\n  180: 12'B'\n"},
    {"ESC 3 0 lines overprint",
     "\x1b"
     "3\x00"
     "A\nB"s,
     kPage + "  0: 0'A' 0'B'\n"},
    {"ESC C n at a spacing of 0 leaves the page length",
     "\x1b"
     "3\x00\x1b"
     "C\x05\x1b"
     "2A"s +
         lines(5) + "B",
     kPage + "  0: 0'A'\n  900: 0'B'\n"},
    {"form feed ends the page", "A\fB",
     "page 1 length 11880 ff\n  0: 0'A'\npage 2 length 11880\n  0: 0'B'\n"},
    {"a sheet without ink still comes out when fed", "\f\fA",
     "page 1 length 11880 ff\npage 2 length 11880 ff\npage 3 length 11880\n  0: 0'A'\n"},
    {"a feed past the page's end goes as far into the next",
     "\x1b"
     "C\x00\x01"
     "A\x1bJ\xff"
     "B"s,
     "page 1 length 1080\n  0: 0'A'\npage 2 length 1080\n  195: 12'B'\n"},
    {"running off the page", "A" + lines(66) + "B",
     kPage + "  0: 0'A'\npage 2 length 11880\n  0: 0'B'\n"},
    {"ESC N n skips over the perforation",
     "\x1bN\x09"
     "A" +
         lines(57) + "B",
     kPage + "  0: 0'A'\npage 2 length 11880\n  0: 0'B'\n"},
    {"without the skip the page goes on", "A" + lines(57) + "B",
     kPage + "  0: 0'A'\n  10260: 0'B'\n"},
    {"ESC O cancels the skip",
     "\x1bN\x09\x1bO"
     "A" +
         lines(57) + "B",
     kPage + "  0: 0'A'\n  10260: 0'B'\n"},
    {"ESC C n page length in lines",
     "\x1b"
     "C\x0a"
     "A" +
         lines(10) + "B",
     "page 1 length 1800\n  0: 0'A'\npage 2 length 1800\n  0: 0'B'\n"},
    {"ESC C 0 n page length in inches",
     "\x1b"
     "C\x00\x02"
     "A"s +
         lines(12) + "B",
     "page 1 length 2160\n  0: 0'A'\npage 2 length 2160\n  0: 0'B'\n"},
    {"ESC C on a printed page takes effect on the next",
     "A\x1b"
     "C\x0a\fB" +
         lines(10) + "C",
     "page 1 length 11880 ff\n  0: 0'A'\npage 2 length 1800\n  0: 0'B'\npage 3 length 1800\n"
     "  0: 0'C'\n"},
    {"HT to the next eighth column", "A\tB\tC", kPage + "  0: 0'A' 96'B' 192'C'\n"},
    {"ESC D sets tab stops",
     "\x1b"
     "D\x03\x0a\x00"
     "A\tB\tC\tD"s,
     kPage + "  0: 0'A' 36'B' 120'CD'\n"},
    {"BS steps back over a character", "A\b_B", kPage + "  0: 0'A' 0'_B'\n"},
    {"ESC $ absolute position",
     "\x1b$\x0a\x00"
     "A"s,
     kPage + "  0: 20'A'\n"},
    {"ESC \\ relative position",
     "AB\x1b\\\xf4\xff"
     "C",
     kPage + "  0: 0'AB' 12'C'\n"},
    {"ESC Q n right margin",
     "\x1bQ\x05"
     "ABCDEFG",
     kPage + "  0: 0'ABCDE'\n  180: 0'FG'\n"},
    {"ESC Q beyond column 80 leaves the margin as it was",
     "\x1bQ\x05\x1bQ\x51"
     "ABCDEFG",
     kPage + "  0: 0'ABCDE'\n  180: 0'FG'\n"},
    {"ESC Q less than two columns right of the left margin is ignored",
     "\x1bl\x05\x1bQ\x06"
     "ABC\r\n\x1bQ\x07"
     "ABC",
     kPage + "  0: 60'ABC'\n  180: 60'AB'\n  360: 60'C'\n"},
    {"ESC l n left margin",
     "\x1bl\x02"
     "A\rB",
     kPage + "  0: 24'A' 24'B'\n"},
    {"code page 437 from 128 to 255", byteRange(0x80, 0xbf) + "\r\n" + byteRange(0xc0, 0xff),
     kPage + "  0: 0'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐'\n"
             "  180: 0'└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0'\n"},
    {"the 81st character of code page 437 starts a new line", std::string(81, '\xc4'),
     kPage + "  0: 0'" +
         [] {
           // The input byte 0xc4 is a single byte, but the expected character takes several in
           // UTF-8, so the fill constructor used for 'x' can't repeat it.
           std::string line;
           for (int i = 0; i < 80; ++i) line += "─";
           return line;
         }() +
         "'\n  180: 0'─'\n"},
    {"the 81st character starts a new line", std::string(81, 'x'),
     kPage + "  0: 0'" + std::string(80, 'x') + "'\n  180: 0'x'\n"},
    {"80 characters and a line end make one line", std::string(80, 'x') + "\r\nA",
     kPage + "  0: 0'" + std::string(80, 'x') + "'\n  180: 0'A'\n"},
    {"control codes that print nothing",
     "A\x00\x07\x11\x13\x7f"
     "B"s,
     kPage + "  0: 0'AB'\n"},
    {"bit images skipped by their length",
     "A\x1bK\x03\x00"
     "xyz\x1bL\x01\x00"
     "w"
     "B"s,
     kPage + "  0: 0'AB'\n"},
    {"ESC * skipped by its density",
     "A\x1b*\x00\x02\x00"
     "xy\x1b*\x21\x01\x00"
     "xyz"
     "B"s,
     kPage + "  0: 0'AB'\n"},
    {"ESC ^ skipped",
     "A\x1b^\x00\x02\x00"
     "wxyz"
     "B"s,
     kPage + "  0: 0'AB'\n"},
    {"ESC ( extended codes skipped",
     "A\x1b(U\x01\x00\x0a"
     "B"s,
     kPage + "  0: 0'AB'\n"},
    {"ESC . raster, packed, skipped",
     "A\x1b.\x01\x0a\x0a\x01\x20\x00\x01xy\xffq"
     "B"s,
     kPage + "  0: 0'AB'\n"},
    {"ESC . raster, a counter of 127 literal bytes",
     "A\x1b.\x01\x0a\x0a\x01\x00\x04\x7f"s + std::string(128, 'z') + "B", kPage + "  0: 0'AB'\n"},
    {"ESC . raster wider than 255 dots skipped",
     "A\x1b.\x00\x0a\x0a\x02\x08\x01"s + std::string(66, 'z') + "B", kPage + "  0: 0'AB'\n"},
    {"ESC & downloaded characters skipped", "A\x1b&\x00\x41\x41"s + std::string(12, 'z') + "B",
     kPage + "  0: 0'AB'\n"},
    {"ESC B vertical tabs skipped",
     "A\x1b"
     "B\x02\x04\x00"
     "B"s,
     kPage + "  0: 0'AB'\n"},
    {"one-argument codes skipped",
     "A\x1bx\x01\x1bk\x02\x1bR\x03\x1bt\x01\x1bp\x00"
     "B"s,
     kPage + "  0: 0'AB'\n"},
    {"an unknown code is dropped with its letter", "A\x1byB", kPage + "  0: 0'AB'\n"},
    {"ESC cut short by a control code", "A\x1b\rB", kPage + "  0: 0'A' 0'B'\n"},
};

TEST(Reader, EveryCode) {
  for (const auto& c : kCodes) {
    // Names the row in a failure message; as the check below doesn't stop the test, one run
    // reports every failing row.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(c.bytes), c.pages);
  }
}

TEST(Reader, PiecesMakeNoDifference) {
  std::string bytes = fixture("conversation.prn");
  // The rows follow one another with nothing between them, so modes, margins and page lengths set
  // by one carry over into the next. The result therefore can't be compared with the rows' own
  // descriptions, only with the same bytes fed in another way.
  for (const auto& c : kCodes) bytes += c.bytes;
  std::string whole = describe(bytes);
  // Small pieces cut the codes between ESC, letter, arguments and data, so the reader has to keep
  // a half-read code from one feed to the next. Pieces of one do so at every possible place.
  for (std::size_t piece : {1, 2, 3, 7, 4096}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(describe(bytes, piece), whole);
  }
}

// Text is scanned sixteen bytes at a time where that many are at hand, and
// byte by byte in pieces of one: both end a run at the same byte, whatever
// its place in a block and whichever byte ends it.
TEST(Reader, EveryRunEndsAtTheByteThatIsNotText) {
  // ESC comes with its E because a lone ESC would take the first character of the next run as its
  // letter. 0x1f and 0x7f lie just outside the printable range of 0x20 to 0x7e, and 0xb0 is
  // negative where char is signed, which a careless comparison would get wrong.
  for (const std::string& end : {"\r"s, "\x1b"s + 'E', "\x7f"s, "\x1f"s, "\xb0"s, "\x00"s}) {
    std::string bytes;
    // Lengths up to 48 span three blocks of sixteen, and since the runs are joined, their starting
    // places shift as well.
    for (int length = 1; length <= 48; ++length) {
      // Keeps the filler printable. The largest sum is 48 + 47 = 95, which wraps to a space;
      // without the remainder it would give 0x7f, itself one of the ending bytes.
      for (int i = 0; i < length; ++i) bytes += static_cast<char>(' ' + (length + i) % 95);
      bytes += end;
    }
    // Goes through unsigned char so that 0xb0 is shown as 176 and not as a negative number.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(end[0])));
    EXPECT_EQ(describe(bytes), describe(bytes, 1));
  }
}

TEST(Reader, TruncatedFileRendersWhatCameBefore) {
  const std::string before =
      "AB\r\n\x1b"
      "ECD";
  const std::string expected = kPage + "  0: 0'AB'\n  180: 0+E'CD'\n";
  // Each piece stops inside a code: before its letter, before an argument, within a length, in a
  // tab list without its closing zero, or in image data shorter than announced. The expected text
  // is the same for all, so an unfinished code must neither change a mode nor let its arguments or
  // data print as characters.
  for (std::string cut : {"\x1b"s, "\x1bN"s,
                          "\x1b"
                          "C\x00"s,
                          "\x1bK\x05\x00\x01\x02"s,
                          "\x1b"
                          "D\x08"s,
                          "\x1b.\x01\x01\x01\x01\x40\x00\x05"
                          "ab"s,
                          "\x1b(U\x01"s}) {
    // Prints the bytes with escapes, as most of them are control codes that would not show in a
    // message.
    SCOPED_TRACE(testing::PrintToString(cut));
    EXPECT_EQ(describe(before + cut), expected);
  }
}

TEST(Reader, FinishStartsAFreshListing) {
  DescribingSink sink;
  Reader reader(sink);
  // Leaves behind everything that finish() has to clear: emphasis, a page length of 5 lines (900
  // units), a page count past 1, and a bit image code cut off after the first byte of its length.
  reader.feed(
      "\x1b"
      "E\x1b"
      "C\x05"
      "A\f\x1bK\x09");
  reader.finish();
  // Were the cut code still pending, this B would be taken as the second byte of its length and
  // vanish. Instead it prints plain, on a page numbered 1 with the default length. The blank sheet
  // after the form feed is not described at all.
  reader.feed("B");
  reader.finish();
  EXPECT_EQ(sink.text, "page 1 length 900 ff\n  0: 0+E'A'\n" + kPage + "  0: 0'B'\n");
}

TEST(Reader, OverprintingOneLineEndlesslyKeepsMemoryBounded) {
  DescribingSink sink;
  Reader reader(sink);
  // A carriage return without a line feed keeps all the text on one line, and the emphasis changes
  // each time so that every AB needs a span of its own.
  for (int i = 0; i < 5000; ++i)
    reader.feed(i % 2 ? "\x1b"
                        "EAB\r"
                      : "\x1b"
                        "FAB\r");
  reader.finish();
  // Counts characters, not spans: each of the 5000 passes makes one span of two characters, and
  // those beyond the limit are dropped.
  EXPECT_EQ(reader.droppedCharacters(), 2u * (5000 - Reader::kMaxSpansPerLine));
}

// A page of ordinary text in many styles keeps every character: sixty lines
// of ten words, each in the other emphasis from its neighbours, 600 spans.
TEST(Reader, APageOfManySpansKeepsAllItsText) {
  std::string bytes;
  // Sixty lines take 10800 of the page's 11880 units and ten words take 50 of its 80 columns, so
  // neither a page break nor a wrapped line disturbs the count.
  for (int line = 0; line < 60; ++line) {
    for (int word = 0; word < 10; ++word)
      bytes += word % 2 ? "\x1b"
                          "Eword "
                        : "\x1b"
                          "Fword ";
    bytes += "\r\n";
  }
  struct Sizes : PageSink {
    void page(const Page& page) override {
      spans += page.spans.size();
      text += page.text.size();
    }
    std::size_t spans = 0, text = 0;
  } sink;
  Reader reader(sink);
  reader.feed(bytes);
  reader.finish();
  EXPECT_EQ(sink.spans, 600u);
  // Five bytes a word, because the space after it is kept as text too.
  EXPECT_EQ(sink.text, 600u * 5);
  EXPECT_EQ(reader.droppedCharacters(), 0u);
}

TEST(Reader, HandsOverEachPageAsThePaperLeavesIt) {
  struct Counting : PageSink {
    void page(const Page& page) override {
      ++pages;
      EXPECT_LE(page.lines.size(), 57u);
    }
    int pages = 0;
  } sink;
  Reader reader(sink);
  // The skip of nine lines leaves 66 - 9 = 57 to a page. The line end that follows uses up the
  // first of them, so page 1 holds a blank line and 56 lines of text.
  reader.feed("\x18\x1b<\x1b@\x1bN\x09\r\n");
  for (int i = 0; i < 57 * 10; ++i) reader.feed("    a line of the listing\r\n");
  // Checked before finish() to show that pages come out while feeding. With the blank line there
  // are 571 line ends: the first 570 complete ten pages, and the last line of text waits on the
  // eleventh for finish().
  EXPECT_EQ(sink.pages, 10);
  reader.finish();
  EXPECT_EQ(sink.pages, 11);
}

// The perforation falls in the middle of the skip: a page printed with a skip
// of nine lines starts four lines below the sheet's edge, and a page whose
// print reaches lower keeps its last line on the sheet.
TEST(Reader, PagesStartHalfTheSkipBelowTheSheetsEdge) {
  struct Margins : PageSink {
    // Records the margin in whole lines, so half of a nine-line skip counts as 4.
    void page(const Page& page) override { margins.push_back(page.topMargin() / kLineHeight); }
    std::vector<int> margins;
  } sink;
  Reader reader(sink);
  // A skip of nine lines: a full page, then the line that runs over.
  reader.feed("\x1b@\x1bN\x09" + lines(57) + "A\x0c");
  reader.feed("\x1b@A\x0c");                            // the reset ends the skip
  reader.feed("\x1b@" + lines(63) + "A\x1bN\x09\x0c");  // a skip set below the print
  reader.finish();
  EXPECT_EQ(sink.margins, (std::vector<int>{4, 4, 0, 2}));
}

}  // namespace
}  // namespace ponder::listing
