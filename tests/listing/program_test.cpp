// The ponder-listing program: its options, its inputs and outputs, and the PDF
// read back with poppler's tools.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "listing_fixture.h"
#include "support/pty.h"

namespace ponder::listing {
namespace {

const std::string kTry = "Try 'ponder-listing --help' for more information.\n";

// The PDF pages are read back with poppler's tools, when configure found them.
#define PONDER_NEEDS_POPPLER_UTILS()                                                     \
  if (!PONDER_HAVE_POPPLER_UTILS)                                                        \
  GTEST_SKIP() << "pdftotext, pdfinfo and pdftoppm (poppler-utils) were not found when " \
                  "the build was configured"

std::string temp(std::string_view name) {
  return ::testing::TempDir() + "listing_" + std::to_string(::getpid()) + "_" + std::string(name);
}

TEST(Program, Options) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart;
    std::string err;
  } cases[] = {
      {{"--help"}, 0, "usage: ponder-listing [--color[=WHEN]] [-o OUT] [FILE...]\n", ""},
      {{"-h"}, 0, "usage: ponder-listing", ""},
      {{"--version"}, 0, "ponder-listing " PONDER_VERSION "\n", ""},
      {{"-V"}, 0, "ponder-listing " PONDER_VERSION "\n", ""},
      {{"--frobnicate"}, 2, "", "ponder-listing: unrecognized option '--frobnicate'\n" + kTry},
      {{"-x"}, 2, "", "ponder-listing: invalid option -- 'x'\n" + kTry},
      {{"--paper=blue"},
       2,
       "",
       "ponder-listing: invalid argument 'blue' for '--paper' (plain or greenbar)\n" + kTry},
      {{"--color=sometimes"},
       2,
       "",
       "ponder-listing: invalid argument 'sometimes' for '--color' (auto, always or never)\n" +
           kTry},
      // An empty WHEN is no choice at all, as ls says too.
      {{"--color="},
       2,
       "",
       "ponder-listing: invalid argument '' for '--color' (auto, always or never)\n" + kTry},
      {{"-o"}, 2, "", "ponder-listing: option requires an argument -- 'o'\n" + kTry},
      {{"--output="}, 2, "", "ponder-listing: option '-o' needs a file name\n" + kTry},
      // Options that would change nothing in the output asked for.
      {{"--paper=greenbar", "talk.prn"},
       2,
       "",
       "ponder-listing: --paper applies to --html and --pdf only, not to text\n" + kTry},
      {{"--html", "--color=always"},
       2,
       "",
       "ponder-listing: --color applies to text only, not to --html\n" + kTry},
      {{"--color=never", "--pdf", "-o", "talk.pdf"},
       2,
       "",
       "ponder-listing: --color applies to text only, not to --pdf\n" + kTry},
      {{"--pdf"}, 2, "", "ponder-listing: --pdf needs an output file: -o OUT\n" + kTry},
      {{"--html", "--pdf"},
       2,
       "",
       "ponder-listing: options --html and --pdf cannot be used together\n" + kTry},
      {{"--help=x"}, 2, "", "ponder-listing: option '--help' doesn't allow an argument\n" + kTry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ProgramRun run = runListing(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
    if (c.outStart.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, c.err);
  }
  // Both end as GNU programs' do: where reports go; the copyright and licence.
  EXPECT_TRUE(runListing({"--help"})
                  .out.ends_with("  ponder-listing --pdf -o talk.pdf talk.prn && lp talk.pdf\n"
                                 "\nReport bugs to: " PONDER_BUG_ADDRESS "\n"));
  EXPECT_EQ(runListing({"--version"}).out,
            "ponder-listing " PONDER_VERSION "\n" PONDER_COPYRIGHT
            "\nLicense: MIT (the Expat licence) <https://opensource.org/license/mit>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Help and version that cannot be written are a failure, said on standard
// error: into a full disk, or with standard output closed.
TEST(Program, HelpAndVersionThatCannotBeWrittenFail) {
  struct Case {
    const char* redirection;
    const char* said;
  } cases[] = {
      {">/dev/full", "No space left on device"},
      {">&-", "Bad file descriptor"},
  };
  for (const char* option : {"--help", "--version"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(option) + " " + c.redirection);
      ProgramRun run = runShell("sh -c " + shellQuoted(shellQuoted(PONDER_LISTING_BINARY) + " " +
                                                       option + " " + c.redirection));
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, std::string("ponder-listing: standard output: ") + c.said + "\n");
    }
  }
}

TEST(Program, FilesAndStandardInput) {
  const std::string text = fixture("conversation.txt");
  const std::string rule = std::string(kConversationRule) + "\n";
  const std::string listing = fixturePath("conversation.prn");

  ProgramRun run = runListing({listing});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, text);
  EXPECT_EQ(run.err, "");

  // No file, or "-", is standard input; several files come one after the other.
  EXPECT_EQ(runListing({}, fixture("conversation.prn")).out, text);
  EXPECT_EQ(runListing({listing, "-"},
                       "\x1b"
                       "E    piped\r\n")
                .out,
            text + rule + "    piped\n");

  // A file that cannot be read is reported, and the others are still shown.
  run = runListing({"/nonexistent/talk.prn", listing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ponder-listing: /nonexistent/talk.prn: No such file or directory\n");
  EXPECT_EQ(run.out, text);

  // Into a file with -o, before or after the files.
  const std::string out = temp("out.txt");
  for (const auto& args : {std::vector<std::string>{"-o", out, listing},
                           std::vector<std::string>{listing, "-o", out, "-"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    std::filesystem::remove(out);
    run = runListing(args,
                     "\x1b"
                     "E    piped\r\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(out), args[0] == "-o" ? text : text + rule + "    piped\n");
  }
  // A rendering holds the same private conversation as the listing.
  struct stat info {};
  ASSERT_EQ(::stat(out.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  run = runListing({"-o", "/nonexistent/dir/out.txt", listing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ponder-listing: /nonexistent/dir/out.txt: No such file or directory\n");
}

// An output that is one of the inputs would be emptied before it is read:
// refused before anything is written, whichever way the output is named.
TEST(Program, RefusesToWriteOverItsInput) {
  const std::string listing = fixture("conversation.prn");
  const std::string copy = temp("kept.prn");
  struct Case {
    std::string command;
    std::string err;
  } cases[] = {
      {"-o " + shellQuoted(copy) + " " + shellQuoted(copy), copy},
      {"--pdf -o " + shellQuoted(copy) + " " + shellQuoted(copy), copy},
      {"--html --output=" + shellQuoted(copy) + " - < " + shellQuoted(copy), "standard input"},
      {shellQuoted(copy) + " >> " + shellQuoted(copy), copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::ofstream(copy, std::ios::binary) << listing;
    ProgramRun run =
        runShell("sh -c " + shellQuoted(shellQuoted(PONDER_LISTING_BINARY) + " " + c.command));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "ponder-listing: " + c.err + ": input file is output file\n");
    EXPECT_TRUE(readFile(copy) == listing) << "the input was changed";
  }
}

// A destination that takes nothing is an error, for every format, and a
// device is never removed for it. The PDF writer tells its own failure.
TEST(Program, WriteErrorsAreReported) {
  const std::string listing = fixturePath("conversation.prn");
  const std::string full = "ponder-listing: /dev/full: No space left on device\n";
  struct Case {
    std::string format;
    std::string err;
  } cases[] = {
      {"", full},
      {"--html", full},
      {"--pdf",
       "ponder-listing: /dev/full: the PDF could not be written: No space left on device\n"},
  };
  for (const auto& [format, err] : cases) {
    SCOPED_TRACE(format);
    ProgramRun run = runShell(shellQuoted(PONDER_LISTING_BINARY) + " " + format + " -o /dev/full " +
                              shellQuoted(listing));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, err);
    // Still the device: a rename over it would make every later run succeed.
    struct stat info {};
    EXPECT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << std::oct << info.st_mode;
  }
}

TEST(Program, EmphasisInAndOutOfBoldByColor) {
  const std::string listing = fixturePath("conversation.prn");
  const std::string plain = fixture("conversation.txt");
  // Into a pipe or file the text is plain unless asked for.
  EXPECT_EQ(runListing({listing}, {}, "TERM=xterm").out, plain);
  EXPECT_EQ(runListing({"--color=never", listing}, {}, "TERM=xterm").out, plain);
  EXPECT_EQ(runListing({"--color=auto", listing}, {}, "TERM=xterm").out, plain);

  // The terminal's own bold, from its terminfo entry.
  std::string bold = runListing({"--color=always", listing}, {}, "TERM=xterm").out;
  EXPECT_TRUE(bold.starts_with("    \x1b[1mAnd what's on your mind today?\x1b(B\x1b[m\n")) << bold;
  EXPECT_NE(bold.find("\n    I have been thinking about my work lately\n"), std::string::npos);
  EXPECT_EQ(runListing({"--color", listing}, {}, "TERM=xterm").out, bold);
  EXPECT_EQ(runListing({"--color=yes", listing}, {}, "TERM=xterm").out, bold);
  // A terminal without bold gets none; with no terminfo at all, ANSI bold.
  EXPECT_EQ(runListing({"--color=always", listing}, {}, "TERM=dumb").out, plain);
  EXPECT_TRUE(runListing({"--color=always", listing}, {}, "TERM=no-such-terminal")
                  .out.starts_with("    \x1b[1mAnd what's on your mind today?\x1b[0m\n"));
}

TEST(Program, BoldOnATerminal) {
  test::Pty terminal;
  terminal.start({PONDER_LISTING_BINARY, fixturePath("conversation.prn")});
  EXPECT_EQ(terminal.waitExit(30), 0);
  const std::string& screen = terminal.output();
  EXPECT_TRUE(screen.starts_with("    \x1b[1mAnd what's on your mind today?\x1b(B\x1b[m\r\n"))
      << screen;
}

// The lines of a text with blank lines left out and the first `indent`
// columns taken off: pdftotext sets the page's left edge apart and keeps no
// blank lines at the foot or head of a page.
std::vector<std::string> printedLines(const std::string& text, std::size_t indent) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    std::erase(line, '\f');
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    lines.push_back(line.substr(std::min(indent, line.find_first_not_of(' '))));
  }
  return lines;
}

int pageCount(const std::string& pdf) {
  ProgramRun info = runShell("pdfinfo " + shellQuoted(pdf));
  auto at = info.out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.out.c_str() + at + 6);
}

// A field of what pdfinfo tells of `pdf`, blanks around it taken off.
std::string pdfInfo(const std::string& pdf, const std::string& field) {
  const std::string info = "\n" + runShell("pdfinfo " + shellQuoted(pdf)).out;
  auto at = info.find("\n" + field + ":");
  if (at == std::string::npos) return "(no " + field + ")";
  at = info.find_first_not_of(' ', at + field.size() + 2);
  return info.substr(at, info.find('\n', at) - at);
}

struct PageCounter : PageSink {
  void page(const Page&) override { ++pages; }
  int pages = 0;
};

TEST(Program, PdfReadsBackAsTheText) {
  PONDER_NEEDS_POPPLER_UTILS();
  const std::string listing = fixture("conversation.prn");
  const std::string twice = temp("twice.prn");
  std::ofstream(twice, std::ios::binary) << listing << listing;
  const std::string pdf = temp("twice.pdf");
  ProgramRun run = runListing({"--pdf", "-o", pdf, twice});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");

  // At 7.2 points a column, the 80 columns start three columns in.
  ProgramRun text = runShell("pdftotext -layout -fixed 7.2 " + shellQuoted(pdf) + " -");
  ASSERT_EQ(text.status, 0) << text.err;
  std::vector<std::string> rendered = printedLines(renderText(listing + listing), 0);
  std::erase(rendered, std::string(kConversationRule));
  EXPECT_EQ(printedLines(text.out, 3), rendered);

  // One PDF page for each sheet the printer would feed: a conversation of
  // 160 lines fills three pages of 57 before the perforation; the second
  // starts on a fresh sheet after the first one's form feed.
  PageCounter counter;
  Reader reader(counter);
  reader.feed(listing);
  reader.finish();
  EXPECT_EQ(counter.pages, 3);
  EXPECT_EQ(pageCount(pdf), 6);

  // Named as the HTML page is, by the first conversation's date line.
  EXPECT_EQ(pdfInfo(pdf, "Title"), "ponder's listing, 12-22-2026 09:30 am");
  EXPECT_EQ(pdfInfo(pdf, "Creator"), "ponder-listing " PONDER_VERSION);
}

// The grey levels of a page rendered by pdftoppm: width, height, pixels.
struct Gray {
  int width = 0;
  int height = 0;
  std::string pixels;
  int at(int x, int y) const {
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]);
  }
};

Gray grayFile(const std::string& pgm) {
  std::string data = readFile(pgm);
  Gray image;
  int maxValue = 0;
  int consumed = 0;
  if (std::sscanf(data.c_str(), "P5 %d %d %d%n", &image.width, &image.height, &maxValue,
                  &consumed) == 3) {
    image.pixels = data.substr(static_cast<std::size_t>(consumed) + 1);
  }
  return image;
}

// The first page of `pdf` as pdftoppm renders it at `dpi`.
Gray grayImage(const std::string& pdf, int dpi) {
  const std::string base = pdf + "-image";
  runShell("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " " + shellQuoted(pdf) + " " +
           shellQuoted(base));
  return grayFile(base + ".pgm");
}

// ponder's lines, emphasised, read as bold on screen and on paper: at 100
// dpi a character of ponder's carries at least 1.4 times the ink of one of
// the user's, over the lines of the first page of a real conversation.
TEST(Program, EmphasisedLinesReadAsBold) {
  PONDER_NEEDS_POPPLER_UTILS();
  struct Row {
    int y;
    bool emphasised;
    int characters;
  };
  struct Rows : PageSink {
    void page(const Page& page) override {
      if (page.number != 1) return;
      margin = page.topMargin();
      for (const Line& line : page.lines) {
        if (!line.ink) continue;
        Row row{line.y, false, 0};
        for (auto i = line.spanBegin; i < line.spanEnd; ++i) {
          for (char c : page.textOf(page.spans[i])) row.characters += c != ' ';
          if (page.spans[i].style & kEmphasised) row.emphasised = true;
        }
        rows.push_back(row);
      }
    }
    int margin = 0;
    std::vector<Row> rows;
  } model;
  Reader reader(model);
  reader.feed(fixture("conversation.prn"));
  reader.finish();

  const std::string pdf = temp("bold.pdf");
  ASSERT_EQ(runListing({"--pdf", "-o", pdf, fixturePath("conversation.prn")}).status, 0);
  const int dpi = 100;
  const std::string base = pdf + "-page";
  runShell("pdftoppm -gray -f 1 -l 1 -singlefile -r " + std::to_string(dpi) + " " +
           shellQuoted(pdf) + " " + shellQuoted(base));
  Gray image = grayFile(base + ".pgm");
  ASSERT_EQ(image.width, 850);
  double ink[2] = {0, 0};  // per character: the user's, ponder's
  int lines[2] = {0, 0};
  for (const Row& row : model.rows) {
    long sum = 0;
    const int top = (model.margin + row.y) * dpi / kUnitsPerInchY;
    const int bottom = (model.margin + row.y + kLineHeight) * dpi / kUnitsPerInchY;
    for (int y = top; y < bottom && y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) sum += 255 - image.at(x, y);
    ink[row.emphasised] += static_cast<double>(sum) / row.characters;
    ++lines[row.emphasised];
  }
  ASSERT_GT(lines[0], 5);
  ASSERT_GT(lines[1], 5);
  const double user = ink[0] / lines[0], ponder = ink[1] / lines[1];
  EXPECT_GE(ponder, 1.4 * user) << "ponder " << ponder << ", user " << user;
}

// Double strike is a mode of its own, darker than plain print and not the
// same as emphasis; pdftotext reads each character of every mode once.
TEST(Program, PrintModesStayDistinct) {
  PONDER_NEEDS_POPPLER_UTILS();
  const std::string prn = temp("modes.prn");
  std::ofstream(prn, std::ios::binary) << "\x1b@    The same words twice over\r\n"
                                       << "\x1b"
                                          "E    The same words twice over\r\n"
                                       << "\x1b"
                                          "F\x1bG    The same words twice over\r\n"
                                       << "\x1b"
                                          "E    The same words twice over\r\n";
  const std::string pdf = temp("modes.pdf");
  ASSERT_EQ(runListing({"--pdf", "-o", pdf, prn}).status, 0);
  const int dpi = 144;
  Gray image = grayImage(pdf, dpi);
  ASSERT_EQ(image.width, 1224);
  auto ink = [&](int line) {
    long sum = 0;
    for (int y = line * dpi / 6; y < (line + 1) * dpi / 6; ++y)
      for (int x = 0; x < image.width; ++x) sum += 255 - image.at(x, y);
    return sum;
  };
  const long plain = ink(0), emphasised = ink(1), doubleStruck = ink(2), both = ink(3);
  EXPECT_GT(doubleStruck, plain * 11 / 10);
  // Emphasis is the bold face struck twice, as a dot-matrix printer strikes
  // it: darker than the bold face struck once (1.43 times the plain print).
  EXPECT_GT(emphasised, plain * 31 / 20);
  EXPECT_NE(doubleStruck, emphasised);
  EXPECT_GT(both, emphasised);
  EXPECT_EQ(ink(4), 0);
  ProgramRun text = runShell("pdftotext " + shellQuoted(pdf) + " -");
  std::string once;
  for (int i = 0; i < 4; ++i) once += "The same words twice over\n";
  EXPECT_EQ(printedLines(text.out, 0), printedLines(once, 0));
}

// Characters a line cannot keep are told, in words, and the rest is shown.
TEST(Program, OverprintingBeyondWhatALineKeepsIsTold) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i)
    bytes += i % 2 ? "\x1b"
                     "EAB\r"
                   : "\x1b"
                     "FAB\r";
  ProgramRun run = runListing({}, bytes);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "AB\n");
  EXPECT_EQ(run.err,
            "ponder-listing: standard input: 7952 characters overprinted beyond what one line "
            "keeps were left out\n");
}

TEST(Program, GreenbarPaper) {
  PONDER_NEEDS_POPPLER_UTILS();
  const std::string prn = temp("paper.prn");
  std::ofstream(prn, std::ios::binary) << "x\r\n";
  for (const char* paper : {"plain", "greenbar"}) {
    SCOPED_TRACE(paper);
    const std::string pdf = temp(std::string(paper) + ".pdf");
    ASSERT_EQ(runListing({"--pdf", "--paper", paper, "-o", pdf, prn}).status, 0);
    const std::string base = pdf + "-image";
    runShell("pdftoppm -singlefile -r 18 " + shellQuoted(pdf) + " " + shellQuoted(base));
    std::string data = readFile(base + ".ppm");
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(data.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed), 3);
    // A pixel in the middle of the first band, and one in the second.
    auto pixel = [&](int x, int y) {
      std::size_t at = static_cast<std::size_t>(consumed + 1 + (y * width + x) * 3);
      return std::array<int, 3>{static_cast<unsigned char>(data[at]),
                                static_cast<unsigned char>(data[at + 1]),
                                static_cast<unsigned char>(data[at + 2])};
    };
    auto band = pixel(width - 2, 4);
    auto white = pixel(width - 2, 13);
    EXPECT_EQ(white, (std::array<int, 3>{255, 255, 255}));
    if (std::string(paper) == "greenbar") {
      EXPECT_GT(band[1], band[0] + 10);
    } else {
      EXPECT_EQ(band, (std::array<int, 3>{255, 255, 255}));
    }
  }
}

TEST(Program, HtmlDocument) {
  const std::string out = temp("talk.html");
  ProgramRun run =
      runListing({"--html", "--paper=greenbar", "-o", out, fixturePath("conversation.prn")});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string html = readFile(out);
  EXPECT_NE(html.find("<title>ponder's listing, 12-22-2026 09:30 am</title>"), std::string::npos);
  EXPECT_NE(html.find("<body class=\"greenbar\">"), std::string::npos);
  EXPECT_NE(html.find("Thank you for listening</span>"), std::string::npos);
}

class ProgramFiles : public test::ScratchTest {
 protected:
  std::string path(std::string_view name) const { return (dir / name).string(); }
  // The names in the scratch folder, hidden ones included.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
};

// Runs of blank pages are kept to one in the pages (text shows no blank
// pages at all): half a million form feeds make a few kilobytes.
TEST_F(ProgramFiles, BlankPagesInARowAreKeptToOne) {
  const std::string feeds = path("feeds.prn");
  std::ofstream(feeds, std::ios::binary) << std::string(500000, '\f');
  for (std::string format : {"", "--html", "--pdf"}) {
    SCOPED_TRACE(format);
    const std::string out = path("feeds.out");
    ProgramRun run = runShell(shellQuoted(PONDER_LISTING_BINARY) + " " + format + " -o " +
                              shellQuoted(out) + " " + shellQuoted(feeds));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LT(readFile(out).size(), 8000u);
    if (format.empty()) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(readFile(out), "");
    } else {
      EXPECT_EQ(run.err, "ponder-listing: " + feeds +
                             ": 499999 blank pages following a blank page were left out\n");
    }
  }
  EXPECT_EQ(pageCount(path("feeds.out")), 1);

  // A sheet fed on purpose between two conversations stays.
  const std::string conversation = fixture("conversation.prn");
  const std::string two = path("two.prn");
  std::ofstream(two, std::ios::binary) << conversation << "\f" << conversation;
  ASSERT_EQ(runListing({"--pdf", "-o", path("two.pdf"), two}).status, 0);
  EXPECT_EQ(pageCount(path("two.pdf")), 7);
  ProgramRun html = runListing({"--html", two});
  EXPECT_EQ(html.err, "");
  std::size_t pages = 0;
  for (auto at = html.out.find("<div class=\"page\""); at != std::string::npos;
       at = html.out.find("<div class=\"page\"", at + 1))
    ++pages;
  EXPECT_EQ(pages, 7u);
}

// The output appears under its name only when it is complete: past the
// file-size limit, as on a full disk, nothing is left but the message.
TEST_F(ProgramFiles, FileSizeLimitLeavesNoPartialFile) {
  const std::string conversation = fixture("conversation.prn");
  const std::string listing = path("long.prn");
  std::ofstream out(listing, std::ios::binary);
  for (int i = 0; i < 40; ++i) out << conversation;
  out.close();
  for (std::string format : {"", "--html", "--pdf"}) {
    SCOPED_TRACE(format);
    ProgramRun run =
        runShell("sh -c " +
                 shellQuoted("ulimit -f 10; " + shellQuoted(PONDER_LISTING_BINARY) + " " + format +
                             " -o " + shellQuoted(path("out")) + " " + shellQuoted(listing)));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("ponder-listing: " + path("out") + ": ")) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(names(), std::vector<std::string>{"long.prn"});
  }

  // A file replaced keeps its permissions, and one that is new is private.
  const std::string kept = path("kept.txt");
  std::ofstream(kept) << "old";
  ::chmod(kept.c_str(), 0640);
  ASSERT_EQ(runListing({"-o", kept, fixturePath("conversation.prn")}).status, 0);
  EXPECT_EQ(readFile(kept), fixture("conversation.txt"));
  struct stat info {};
  ASSERT_EQ(::stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A signal while the output is being written leaves no file behind: every
// signal whose default action ends the program removes the temporary file
// first, and the program still ends by that signal.
TEST_F(ProgramFiles, SignalLeavesNoPartialFile) {
  std::vector<int> signals = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,  SIGUSR2, SIGALRM,
                              SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGRTMIN, SIGRTMAX};
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  const std::string out = path("talk.out");
  const std::string listing = fixture("conversation.prn");
  for (std::string format : {"--html", "--pdf"}) {
    for (int signal : signals) {
      SCOPED_TRACE(format + " " + strsignal(signal));
      int input[2];
      ASSERT_EQ(::pipe(input), 0);
      const pid_t testProcess = ::getpid();
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        test::endWithTheTest(testProcess);
        // Whatever the test was started with, the program starts with the
        // default actions, and no core file is left of SIGQUIT or SIGXCPU.
        for (int number : signals) std::signal(number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(input[0], 0);
        ::close(input[0]);
        ::close(input[1]);
        execl(PONDER_LISTING_BINARY, PONDER_LISTING_BINARY, format.c_str(), "-o", out.c_str(),
              nullptr);
        _exit(127);
      }
      ::close(input[0]);
      bool written =
          ::write(input[1], listing.data(), listing.size()) == static_cast<ssize_t>(listing.size());
      // The program is at work once its temporary file is there.
      for (int i = 0; written && i < 1000 && names().empty(); ++i) ::usleep(10000);
      std::vector<std::string> atWork = names();
      // The child is ended and reaped whatever went wrong, so that a signal
      // that cannot be sent (qemu-user refuses some real-time ones) fails
      // the test rather than leaving it waiting for ever.
      int sent = atWork.size() == 1 ? ::kill(pid, signal) : -1;
      int sendError = errno;
      if (sent != 0) ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      ::close(input[1]);
      ASSERT_TRUE(written);
      ASSERT_EQ(atWork.size(), 1u);
      EXPECT_NE(atWork[0], "talk.out");
      ASSERT_EQ(sent, 0) << std::strerror(sendError);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(names(), std::vector<std::string>{});
    }
  }
}

// What a run keeps, and the standard streams it starts with.

std::string listingCommand(const std::string& args) {
  return shellQuoted(PONDER_LISTING_BINARY) + " " + args;
}

// Runs `command` in a shell of its own, so that its redirections come last.
ProgramRun runInShell(const std::string& command) {
  return runShell("sh -c " + shellQuoted(command));
}

// Started with a standard stream closed, the program neither reads its own
// temporary file as the input nor calls a listing sent nowhere a success.
TEST_F(ProgramFiles, ClosedStandardStreams) {
  const std::string listing = shellQuoted(fixturePath("conversation.prn"));
  const std::string out = shellQuoted(path("talk.out"));
  const std::string closedInput = "ponder-listing: standard input: Bad file descriptor\n";
  // Where /dev/null cannot be opened (a preloaded shim hides it), a closed
  // stream is filled all the same, or the program refuses to start.
  const std::string noDevNull = "LD_PRELOAD=" + shellQuoted(PONDER_FAILING_CALLS_LIBRARY) +
                                " ASAN_OPTIONS=verify_asan_link_order=0 PONDER_NO_DEV_NULL=1 ";
  struct Case {
    std::string args;
    int status;
    std::string err;
    std::vector<std::string> names;
    std::string environment = "";
  } cases[] = {
      {"--html -o " + out + " <&-", 1, closedInput, {}},
      {"-o " + out + " - " + listing + " <&-", 1, closedInput, {}},
      {"--pdf -o " + out + " <&-", 1, closedInput, {}},
      {listing + " >&-", 1, "ponder-listing: standard output: Bad file descriptor\n", {}},
      {"-o /dev/stdout " + listing + " >&-",
       1,
       "ponder-listing: /dev/stdout: Bad file descriptor\n",
       {}},
      {"--html -o " + out + " <&-", 1, closedInput, {}, noDevNull},
      {"--pdf -o " + out + " <&-", 1, closedInput, {}, noDevNull},
      {listing + " >&-",
       1,
       "ponder-listing: standard output: Bad file descriptor\n",
       {},
       noDevNull},
      {"--html -o " + out + " <&-",
       1,
       "ponder-listing: standard input is closed and cannot be filled: /dev/null: No such file or "
       "directory; a pipe: Too many open files in system\n",
       {},
       noDevNull + "PONDER_NO_PIPES=1 "},
      {"--html -o " + out + " " + listing + " 2>&-", 0, "", {"talk.out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment + c.args);
    std::filesystem::remove(path("talk.out"));
    ProgramRun run = runInShell(c.environment + listingCommand(c.args));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(names(), c.names);
  }
  EXPECT_NE(readFile(path("talk.out")).find("</html>"), std::string::npos);
}

// A run that fails to read an input writes no file: one that was there is
// left as it was, and one that was not is not made; the status is 1 in
// every format.
TEST_F(ProgramFiles, FailedRunLeavesTheOutputAsItWas) {
  const std::string listing = fixturePath("conversation.prn");
  const std::string missing = path("missing.prn");
  const std::string out = path("out");
  struct Input {
    std::vector<std::string> files;
    std::string err;
  } inputs[] = {
      {{missing}, missing + ": No such file or directory"},
      {{dir.string()}, dir.string() + ": Is a directory"},
      {{listing, missing}, missing + ": No such file or directory"},
  };
  for (std::string format : {"", "--html", "--pdf"}) {
    for (const Input& input : inputs) {
      for (bool existing : {true, false}) {
        SCOPED_TRACE(format + " " + testing::PrintToString(input.files) +
                     (existing ? " over a file" : " as a new file"));
        std::filesystem::remove(out);
        if (existing) std::ofstream(out) << "kept\n";
        std::vector<std::string> args = {"-o", out};
        if (!format.empty()) args.insert(args.begin(), format);
        args.insert(args.end(), input.files.begin(), input.files.end());
        ProgramRun run = runListing(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "ponder-listing: " + input.err + "\n");
        EXPECT_EQ(names(), existing ? std::vector<std::string>{"out"} : std::vector<std::string>{});
        if (existing) {
          EXPECT_EQ(readFile(out), "kept\n");
        }
      }
    }
  }
}

// An input that cannot be read and an output that takes nothing are both
// told, in every format: the output's failure is not hidden by the input's.
TEST_F(ProgramFiles, UnreadableInputIntoAFailingOutputTellsBoth) {
  const std::string missing = path("missing.prn");
  const std::string both = "ponder-listing: " + missing +
                           ": No such file or directory\n"
                           "ponder-listing: /dev/full: No space left on device\n";
  for (const std::string& args :
       {shellQuoted(fixturePath("conversation.prn")) + " " + shellQuoted(missing),
        "--html " + shellQuoted(missing), "--pdf " + shellQuoted(missing)}) {
    SCOPED_TRACE(args);
    ProgramRun run = runInShell(listingCommand("-o /dev/full " + args));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, both);
  }
}

// A file the user may write in a folder where nothing can stand beside it is
// written where it is, once the rendering is complete, and not touched when
// the run fails. Root may write in any folder, so root runs it as nobody.
TEST_F(ProgramFiles, FileWrittenInPlaceIsKeptOnFailure) {
  const passwd* nobody = ::getpwnam("nobody");
  const bool root = ::geteuid() == 0;
  if (root && nobody == nullptr) GTEST_SKIP() << "no user 'nobody' to run as";
  const std::string asUser = root ? "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                                        " --regid=" + std::to_string(nobody->pw_gid) +
                                        " --clear-groups "
                                  : "";
  const std::string listing = fixturePath("conversation.prn");
  if (root && runShell(asUser + listingCommand("--version") + " && " + asUser + "test -r " +
                       shellQuoted(listing))
                      .status != 0)
    GTEST_SKIP() << "nobody cannot run the program or read its fixture here";
  const std::string out = path("out");
  const std::string temporary = path("tmp");
  std::filesystem::create_directory(temporary);
  std::filesystem::permissions(temporary, std::filesystem::perms::all);
  // The scratch folder is its owner's alone: nobody may look into it, not write.
  using std::filesystem::perms;
  if (root)
    std::filesystem::permissions(dir, perms::owner_all | perms::group_read | perms::group_exec |
                                          perms::others_read | perms::others_exec);
  // A temporary folder that is not there or that the user may not write in
  // is named as what fails, not the file, which is there and writable.
  const std::string missingFolder = path("missing");
  const std::string lockedFolder = dir.string();
  struct Case {
    std::string format;
    std::string file;
    int status;
    std::string start;  // of what the file holds afterwards
    std::string temporaryFolder = "";
    std::string err = "";  // checked when not empty
  } cases[] = {
      {"", path("missing.prn"), 1, "kept\n"},
      {"--html", path("missing.prn"), 1, "kept\n"},
      {"--pdf", path("missing.prn"), 1, "kept\n"},
      {"", listing, 0, fixture("conversation.txt")},
      {"--html", listing, 0, "<!DOCTYPE html>"},
      {"--pdf", listing, 0, "%PDF-"},
      {"", listing, 1, "kept\n", missingFolder,
       "ponder-listing: the temporary folder " + missingFolder +
           " (TMPDIR): No such file or directory\n"},
      {"--pdf", listing, 1, "kept\n", lockedFolder,
       "ponder-listing: the temporary folder " + lockedFolder + " (TMPDIR): Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format + " " + c.file);
    std::filesystem::remove(out);
    std::ofstream(out) << "kept\n";
    if (root) {
      ASSERT_EQ(::chown(out.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    if (!root)
      std::filesystem::permissions(dir, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    struct stat before {};
    ASSERT_EQ(::stat(out.c_str(), &before), 0);
    ProgramRun run = runShell(
        "TMPDIR=" + shellQuoted(c.temporaryFolder.empty() ? temporary : c.temporaryFolder) + " " +
        asUser + listingCommand(c.format + " -o " + shellQuoted(out) + " " + shellQuoted(c.file)));
    std::filesystem::permissions(dir, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_TRUE(readFile(out).starts_with(c.start)) << readFile(out).substr(0, 40);
    struct stat after {};
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not written in place";
    EXPECT_EQ(names(), (std::vector<std::string>{"out", "tmp"}));
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
  }
}

// A file written in place on a file system that has room for the rendering
// once (in TMPDIR) but not twice is left exactly as it was, in every format:
// the room is made sure of before its first byte is touched. Where there is
// no room even for the temporary file, TMPDIR is what is named as full. A
// small tmpfs, mounted in a mount namespace of the test's own, is filled to
// the brim.
TEST_F(ProgramFiles, FullDiskLeavesTheFileWrittenInPlaceAsItWas) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr)
    GTEST_SKIP() << "mounting a tmpfs and writing as user nobody need root and that user";
  std::filesystem::permissions(
      dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
               std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
               std::filesystem::perms::others_exec);
  const std::string asNobody = "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                               " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups ";
  const std::string listing = path("long.prn");
  {
    const std::string conversation = fixture("conversation.prn");
    std::ofstream out(listing, std::ios::binary);
    for (int i = 0; i < 40; ++i) out << conversation;
  }
  if (runInShell(asNobody + listingCommand("--version") + " && " + asNobody + "test -r " +
                 shellQuoted(listing))
          .status != 0)
    GTEST_SKIP() << "nobody cannot run the program or read its input here";
  if (runShell("unshare -m sh -c " + shellQuoted("mount -t tmpfs none " + shellQuoted(path(""))))
          .status != 0)
    GTEST_SKIP() << "no mount namespace to mount a tmpfs in (unshare -m is not permitted)";
  const std::string fs = path("fs");
  std::filesystem::create_directory(fs);
  for (std::string format : {"", "--html", "--pdf"}) {
    // The rendering's size, for the room left beside the temporary file: none.
    const std::string rendering = path("rendering");
    ASSERT_EQ(runShell(listingCommand(format + " -o " + shellQuoted(rendering) + " " +
                                      shellQuoted(listing)))
                  .status,
              0);
    const auto pages = (std::filesystem::file_size(rendering) + 4095) / 4096;
    ASSERT_GT(pages, 1u);  // more than the old file's one page
    for (bool roomOnce : {true, false}) {
      SCOPED_TRACE(format + (roomOnce ? " room for the rendering once" : " no room"));
      for (const char* written : {"status", "after", "left"})
        std::filesystem::remove(path(written));
      const std::string out = fs + "/out/out";
      const std::string script =
          "mount -t tmpfs -o size=8m none " + shellQuoted(fs) + " && cd " + shellQuoted(fs) +
          " && mkdir out tmp && chmod 1777 tmp && printf 'kept\\n' > out/out && chown " +
          std::to_string(nobody->pw_uid) + " out/out && head -c " +
          std::to_string(roomOnce ? pages * 4096 : 0) +
          " /dev/zero > room && { cat /dev/zero > fill 2>/dev/null; rm room; } && TMPDIR=" +
          shellQuoted(fs + "/tmp") + " " + asNobody +
          listingCommand(format + " -o " + shellQuoted(out) + " " + shellQuoted(listing)) +
          "; echo $? > ../status; cp out/out ../after; ls -A tmp > ../left";
      ProgramRun run = runShell("unshare -m sh -c " + shellQuoted(script));
      EXPECT_EQ(readFile(path("status")), "1\n");
      EXPECT_TRUE(run.err.starts_with(
          "ponder-listing: " + (roomOnce ? out : "the temporary folder " + fs + "/tmp (TMPDIR)") +
          ": "))
          << run.err;
      EXPECT_TRUE(run.err.ends_with(": No space left on device\n")) << run.err;
      const std::string after = readFile(path("after"));
      EXPECT_TRUE(after == "kept\n") << after.size() << " bytes: " << after.substr(0, 40);
      EXPECT_EQ(readFile(path("left")), "");
    }
  }
}

// A name of standard output or standard error is that stream, written where
// it stands: what the shell wrote before and after stays, and so does a file
// the stream appends to.
TEST_F(ProgramFiles, StandardStreamNamesAreWrittenInPlace) {
  const std::string listing = shellQuoted(fixturePath("conversation.prn"));
  const std::string text = fixture("conversation.txt");
  const std::string html = runListing({"--html", fixturePath("conversation.prn")}).out;
  const std::string out = shellQuoted(path("out"));
  const std::string link = shellQuoted(path("link"));
  std::filesystem::create_symlink("out", path("link"));
  auto around = [&](const std::string& args) {
    return "{ echo HEADER; " + listingCommand(args) + "; echo FOOTER; } > " + out;
  };
  struct Case {
    std::string command;
    std::string start;
    std::string end;
  } cases[] = {
      {around("-o /dev/stdout " + listing), "HEADER\n" + text + "FOOTER\n", ""},
      {around("-o /dev/fd/1 " + listing), "HEADER\n" + text + "FOOTER\n", ""},
      {around("--html -o /dev/stdout " + listing), "HEADER\n" + html + "FOOTER\n", ""},
      {around("--pdf -o /dev/stdout " + listing), "HEADER\n%PDF-", "%%EOF\nFOOTER\n"},
      {around("--pdf -o /dev/fd/1 " + listing), "HEADER\n%PDF-", "%%EOF\nFOOTER\n"},
      {"echo LOG > " + out + "; " + listingCommand("-o /dev/stdout " + listing) + " >> " + out,
       "LOG\n" + text, ""},
      {"echo LOG > " + out + "; " + listingCommand("-o /dev/stderr " + listing) + " 2>> " + out,
       "LOG\n" + text, ""},
      // A link of the user's own to the file behind the stream.
      {"echo LOG > " + out + "; " + listingCommand("-o " + link + " " + listing) + " >> " + out,
       "LOG\n" + text, ""},
      {"echo LOG > " + out + "; " + listingCommand("-o " + link + " " + listing) + " 2>> " + out,
       "LOG\n" + text, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ProgramRun run = runInShell(c.command);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string written = readFile(path("out"));
    if (c.end.empty()) {
      EXPECT_EQ(written, c.start);
    } else {
      EXPECT_TRUE(written.starts_with(c.start)) << written.substr(0, 40);
      EXPECT_TRUE(written.ends_with(c.end));
    }
  }
}

// A link named as the output stays a link: the file it leads to is
// replaced, or made when it is not there yet.
TEST_F(ProgramFiles, LinksStayLinks) {
  const std::string text = fixture("conversation.txt");
  std::filesystem::create_directory(path("d"));
  std::ofstream(path("d/old.txt")) << "old\n";
  std::filesystem::create_symlink("d/old.txt", path("to-old"));
  std::filesystem::create_symlink("d/new.txt", path("to-new"));
  for (const char* link : {"to-old", "to-new"}) {
    SCOPED_TRACE(link);
    ProgramRun run = runListing({"-o", path(link), fixturePath("conversation.prn")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(path(link)));
    EXPECT_EQ(readFile(path(link)), text);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"d", "to-new", "to-old"}));
}

// Any name the folder takes is taken: the temporary name beside it is
// shortened to fit, and a name too long is told before anything is read.
TEST_F(ProgramFiles, LongestNamesAreWritten) {
  const std::string listing = fixturePath("conversation.prn");
  for (std::string format : {"", "--pdf"}) {
    for (std::size_t length : {248u, 250u, 255u}) {
      SCOPED_TRACE(format + " " + std::to_string(length));
      const std::string name = std::string(length - 4, 'n') + ".out";
      std::vector<std::string> args = {"-o", path(name), listing};
      if (!format.empty()) args.insert(args.begin(), format);
      ProgramRun run = runListing(args);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(names(), std::vector<std::string>{name});
      std::filesystem::remove(path(name));
    }
  }
  const std::string tooLong = path(std::string(256, 'n'));
  ProgramRun run = runListing({"-o", tooLong, "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ponder-listing: " + tooLong + ": File name too long\n");
  // Before the input is read: a missing one is never reached.
  run = runListing({"-o", tooLong, path("missing.prn")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ponder-listing: " + tooLong + ": File name too long\n");
}

// An output file past 2 GiB is replaced as any other: sizes are of 64 bits
// on 32-bit systems too. The file is sparse, a hole but for its size.
TEST_F(ProgramFiles, OutputPastTwoGibibytesIsReplaced) {
  const std::string big = path("big.txt");
  std::ofstream{big};
  std::filesystem::resize_file(big, std::uintmax_t{3} << 30);
  ProgramRun run = runListing({"-o", big, fixturePath("conversation.prn")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile(big) == fixture("conversation.txt")) << std::filesystem::file_size(big);
}

// The rendering is on the disk before its name points at it, and the
// temporary file is made in the output's own folder, however short its name.
TEST_F(ProgramFiles, SyncedBeforeTheRename) {
  std::filesystem::create_directory(path("d"));
  const std::string log = path("calls.log");
  struct Case {
    std::string output;
    std::string temporary;  // how the temporary file's name starts
  } cases[] = {{"d/out", "d/.out."}, {"out", "./.out."}};
  for (const auto& c : cases) {
    for (std::string format : {"", "--html", "--pdf"}) {
      SCOPED_TRACE(format + " -o " + c.output);
      std::filesystem::remove(log);
      ProgramRun run = runInShell("cd " + shellQuoted(dir.string()) +
                                  " && LD_PRELOAD=" + shellQuoted(PONDER_CALL_LOG_LIBRARY) +
                                  " PONDER_CALL_LOG=" + shellQuoted(log) +
                                  " ASAN_OPTIONS=verify_asan_link_order=0 " +
                                  listingCommand(format + " -o " + c.output + " " +
                                                 shellQuoted(fixturePath("conversation.prn"))));
      EXPECT_EQ(run.status, 0) << run.err;
      const std::string calls = readFile(log);
      const auto rename = calls.find("rename " + c.temporary);
      ASSERT_NE(rename, std::string::npos) << calls;
      EXPECT_TRUE(calls.substr(0, rename).ends_with("fsync\n")) << calls;
      EXPECT_TRUE(calls.ends_with(" " + c.output + "\n")) << calls;
      EXPECT_TRUE(readFile(path(c.output)).size() > 1000);
    }
  }
}

// A PDF writer that is there but will not run is the one the message names.
TEST_F(ProgramFiles, PdfWriterThatWillNotRunIsNamed) {
  const std::filesystem::path bin = dir / "bin";
  std::filesystem::create_directory(bin);
  std::filesystem::copy_file(PONDER_LISTING_BINARY, bin / "ponder-listing");
  const std::string writer = (bin / "ponder-listing-pdf").string();
  struct Case {
    std::string what;
    std::string error;
  } cases[] = {
      {"a file not executable", "Permission denied"},
      {"a folder", "Permission denied"},
      {"no program of this system", "Exec format error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(writer);
    if (c.what == "a folder") {
      std::filesystem::create_directory(writer);
    } else {
      std::ofstream(writer) << "\x01\x02 not a program\n";
      ::chmod(writer.c_str(), c.what == "a file not executable" ? 0644 : 0755);
    }
    ProgramRun run = runShell(shellQuoted((bin / "ponder-listing").string()) + " --pdf -o " +
                              shellQuoted(path("out.pdf")) + " -");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "ponder-listing: --pdf needs " + writer + ": " + c.error + "\n");
  }
}

// NO_COLOR, set and not empty, keeps a terminal's text plain; --color=always
// still asks for bold.
TEST(Program, NoColorOnATerminal) {
  const std::string bold = "    \x1b[1mAnd what's on your mind today?";
  const std::string plain = "    And what's on your mind today?\r\n";
  struct Case {
    const char* noColor;
    const char* option;
    std::string start;
  } cases[] = {
      {"1", nullptr, plain},
      {"", nullptr, bold},
      {"1", "--color=always", bold},
  };
  const std::string listing = fixturePath("conversation.prn");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("NO_COLOR='") + c.noColor + "' " + (c.option ? c.option : ""));
    test::Pty terminal;
    std::vector<std::string> args = {PONDER_LISTING_BINARY};
    if (c.option != nullptr) args.push_back(c.option);
    args.push_back(listing);
    const char* noColor = c.noColor;
    terminal.start(args, [noColor] { setenv("NO_COLOR", noColor, 1); });
    EXPECT_EQ(terminal.waitExit(30), 0);
    const std::string& screen = terminal.output();
    EXPECT_TRUE(screen.starts_with(c.start)) << screen.substr(0, 80);
  }
}

// Where /proc is not there (macOS, FreeBSD by default), the PDF writer is
// found from the name the program was started by: along PATH, through a link.
TEST_F(ProgramFiles, FindsItsPdfWriterWithoutProc) {
#ifdef PONDER_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime reads /proc as the program starts";
#endif
  if (runShell("unshare -m sh -c 'mount -t tmpfs none /proc'").status != 0)
    GTEST_SKIP() << "no mount namespace to hide /proc in (unshare -m is not permitted)";
  const std::string built = std::filesystem::path(PONDER_LISTING_BINARY).parent_path().string();
  std::filesystem::create_directory(path("bin"));
  std::filesystem::create_symlink(PONDER_LISTING_BINARY, path("bin/ponder-listing"));
  const std::string listing = shellQuoted(fixturePath("conversation.prn"));
  const std::string run = "ponder-listing --pdf -o " + shellQuoted(path("out.pdf")) + " " + listing;
  for (const std::string& command : {"PATH=" + shellQuoted(built) + ":\"$PATH\" " + run,
                                     "PATH=" + shellQuoted(path("bin")) + ":\"$PATH\" " + run,
                                     "cd " + shellQuoted(built) + " && ./" + run}) {
    SCOPED_TRACE(command);
    std::filesystem::remove(path("out.pdf"));
    ProgramRun ran =
        runShell("unshare -m sh -c " +
                 shellQuoted("mount -t tmpfs none /proc && test ! -e /proc/self && " + command));
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_TRUE(readFile(path("out.pdf")).starts_with("%PDF-"));
  }
}

}  // namespace
}  // namespace ponder::listing
