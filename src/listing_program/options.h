#pragma once
// ponder-listing's command line.

#include <string>
#include <vector>

#include "listing/page.h"

namespace ponder::listing {

enum class Format { kText, kHtml, kPdf };
enum class Color { kAuto, kAlways, kNever };

struct Options {
  Format format = Format::kText;
  Color color = Color::kAuto;
  Paper paper = Paper::kPlain;
  std::string output = "-";
  std::vector<std::string> files;  // "-" for standard input; never empty
};

// The options of `argv`. --help and --version are answered here, and a bad
// option is told in one line: both end the program (status 0 and 2).
Options parseOptions(int argc, char** argv);

}  // namespace ponder::listing
