// ponder-listing: reads a listing that ponder printed (Epson ESC/P printer
// codes) and shows it as text, or writes it as HTML or PDF pages.
//
// The PDF pages are drawn by a program of their own, ponder-listing-pdf
// (pdf_main.cpp), so that text and HTML, the common uses, never load cairo,
// fontconfig and the libraries beneath them.

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The folder this program was started from.
std::string ownFolder(const char* argv0) {
  char buffer[PATH_MAX + 1];
  ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : argv0;
  auto slash = self.find_last_of('/');
  return slash == std::string::npos ? "." : self.substr(0, slash);
}

// Hands the whole command line to the PDF writer: beside this program in the
// build tree, or where the install rules put it relative to this program.
[[noreturn]] void runPdfWriter(char** argv) {
  const std::string folder = ownFolder(argv[0]);
  const std::string installed = folder + "/" PONDER_LISTING_PDF_FROM_BIN;
  int err = 0;
  for (const std::string& path : {folder + "/ponder-listing-pdf", installed}) {
    ::execv(path.c_str(), argv);
    if (errno != ENOENT || err == 0) err = errno;
  }
  ponder::listing::complain("--pdf needs " + installed + ": " + std::strerror(err));
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parseOptions(argc, argv);
  if (options.format == Format::kPdf) runPdfWriter(argv);
  refuseInputAsOutput(options);
  Output output(options.output);
  std::string buffer;
  bool allRead = true;

  if (options.format == Format::kText) {
    TextOptions text;
    bool bold =
        options.color == Color::kAlways || (options.color == Color::kAuto && output.isTerminal());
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
  output.close();
  return allRead ? 0 : 1;
}
