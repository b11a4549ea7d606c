// ponder-listing: reads a listing that ponder printed (Epson ESC/P printer
// codes) and shows it as text, or writes it as HTML or PDF pages.
//
// The PDF pages are drawn by a program of their own, ponder-listing-pdf
// (pdf_main.cpp), so that text and HTML, the common uses, never load cairo,
// fontconfig and the libraries beneath them.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/posix/program_files.h"
#include "hosts/posix/standard_descriptors.h"
#include "listing/blank_pages.h"
#include "listing/html_renderer.h"
#include "listing/text_renderer.h"
#include "listing_program/listing_files.h"
#include "listing_program/messages.h"
#include "listing_program/options.h"
#include "listing_program/output.h"
#include "listing_program/terminal_bold.h"

namespace {

using namespace ponder::listing;

// Hands the whole command line to the PDF writer: beside this program in the
// build tree, or where the install rules put it relative to this program. The
// message names the file that failed: one that is there and will not run
// before one that is not there at all.
[[noreturn]] void runPdfWriter(char** argv) {
  // Unknown, it is taken to be the working directory.
  const std::string found = ponder::ownFolder(argv[0]);
  const std::string folder = found.empty() ? std::string(".") : found;
  // Built by appending: GCC 12 warns wrongly about a chain of + here.
  std::string installed = folder;
  installed += "/" PONDER_LISTING_PDF_FROM_BIN;
  std::string failed = installed;
  int err = ENOENT;
  for (const std::string& path : {folder + "/ponder-listing-pdf", installed}) {
    ::execv(path.c_str(), argv);
    if (errno != ENOENT && err == ENOENT) {
      err = errno;
      failed = path;
    }
  }
  ponder::listing::complain("--pdf needs " + failed + ": " + std::strerror(err));
  std::exit(1);
}

// NO_COLOR set and not empty asks every program for text without colour or
// bold, unless its own option asks again.
bool noColorAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (auto closed = ponder::openClosedStandardDescriptors(); !closed.unfilled.empty()) {
    complain(closed.unfilled);
    return 1;
  }
  Options options = parseOptions(argc, argv);
  if (options.format == Format::kPdf) runPdfWriter(argv);
  refuseInputAsOutput(options);
  Output output(options.output);
  std::string buffer;
  bool allRead = true;

  if (options.format == Format::kText) {
    TextOptions text;
    bool bold = options.color == Color::kAlways ||
                (options.color == Color::kAuto && output.isTerminal() && !noColorAsked());
    if (bold) {
      auto codes = terminalBold(fileno(output.file()));
      if (!codes && options.color == Color::kAlways) codes = ansiBold();
      if (codes) text = TextOptions{codes->on, codes->off};
    }
    TextRenderer renderer(buffer, text);
    Forward forward(renderer, buffer, output);
    allRead = readFiles(options.files, forward);
  } else {
    HtmlRenderer renderer(buffer, HtmlOptions{options.paper});
    Forward forward(renderer, buffer, output);
    BlankPageRuns blankRuns(forward);
    allRead = readFiles(options.files, blankRuns, &blankRuns);
    renderer.end();
  }
  output.write(buffer);
  if (!allRead) {
    output.closeIncomplete();
    return 1;
  }
  output.close();
  return 0;
}
