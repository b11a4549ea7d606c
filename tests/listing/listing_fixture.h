#pragma once
// Helpers of the listing tests: the page model written out as text, the text
// rendering of bytes, the fixture files and the ponder-listing program.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "listing/reader.h"
#include "listing/text_renderer.h"
#include "support/scratch_test.h"
#include "support/child_process.h"

namespace ponder::listing {

using test::readFile;

inline std::string fixturePath(std::string_view name) {
  return std::string(PONDER_LISTING_FIXTURES) + "/" + std::string(name);
}

inline std::string fixture(std::string_view name) {
  return readFile(fixturePath(name));
}

// Each page as "page N length L [ff]", then each line that holds spans as
// "  y: span span...", a span being x, "/advance" when not pica, "+" and the
// style letters (E emphasised, G double-struck, I italic, U underline) and the
// text in quotes.
class DescribingSink : public PageSink {
 public:
  void page(const Page& page) override {
    text += "page " + std::to_string(page.number) + " length " + std::to_string(page.length) +
            (page.endedByFormFeed ? " ff" : "") + "\n";
    for (const Line& line : page.lines) {
      if (line.spanBegin == line.spanEnd) continue;
      text += "  " + std::to_string(line.y) + ":";
      for (auto i = line.spanBegin; i < line.spanEnd; ++i) {
        const Span& span = page.spans[i];
        text += " " + std::to_string(span.x);
        if (span.advance != kPicaAdvance) text += "/" + std::to_string(span.advance);
        if (span.style) {
          text += "+";
          if (span.style & kEmphasised) text += "E";
          if (span.style & kDoubleStrike) text += "G";
          if (span.style & kItalic) text += "I";
          if (span.style & kUnderline) text += "U";
        }
        text += "'" + std::string(page.textOf(span)) + "'";
      }
      text += "\n";
    }
  }
  std::string text;
};

// The page model of `bytes`, fed in pieces of `piece` bytes (0: all at once).
inline std::string describe(std::string_view bytes, std::size_t piece = 0) {
  DescribingSink sink;
  Reader reader(sink);
  if (piece == 0) piece = bytes.size() + 1;
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(bytes.substr(at, piece));
  reader.finish();
  return sink.text;
}

inline std::string renderText(std::string_view bytes, TextOptions options = {}) {
  std::string out;
  TextRenderer renderer(out, std::move(options));
  Reader reader(renderer);
  reader.feed(bytes);
  reader.finish();
  return out;
}

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string shellQuoted(std::string_view arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command line with `input` on its standard input.
inline ProgramRun runShell(const std::string& command, std::string_view input = {}) {
  std::string base = ::testing::TempDir() + "listing_run_" + std::to_string(::getpid());
  std::ofstream(base + ".in", std::ios::binary) << input;
  std::string line = command + " <" + shellQuoted(base + ".in") + " >" +
                     shellQuoted(base + ".out") + " 2>" + shellQuoted(base + ".err");
  const pid_t testProcess = ::getpid();
  pid_t shell = ::fork();
  if (shell == 0) {
    test::endWithTheTest(testProcess);
    ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int raw = -1;
  if (shell > 0) ::waitpid(shell, &raw, 0);
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(base + ".out");
  run.err = readFile(base + ".err");
  return run;
}

// Runs ponder-listing with `args`, each quoted for the shell.
inline ProgramRun runListing(const std::vector<std::string>& args, std::string_view input = {},
                             const std::string& environment = "") {
  std::string command = environment + " " + shellQuoted(PONDER_LISTING_BINARY);
  for (const auto& arg : args) command += " " + shellQuoted(arg);
  return runShell(command, input);
}

}  // namespace ponder::listing
