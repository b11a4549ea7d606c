/*
 * Turns the command line into an Options value, or ends the program when help, the version or a
 * usage error is the answer. A loop over getopt_long stores each value as it comes and notes which
 * options were given. Checks of an option against the output format wait until the loop is over,
 * since the format may be typed last. Whatever is refused goes through usageError, which does not
 * return, so the code after such a call can rely on the value.
 */
#include "listing_program/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "listing_program/messages.h"
#include "platform/named_arguments.h"
#include "platform/program_notes.h"

namespace ponder::listing {
namespace {

constexpr std::string_view kVersion = "ponder-listing " PONDER_VERSION;

constexpr std::string_view kUsage =
    "usage: ponder-listing [--color[=WHEN]] [-o OUT] [FILE...]\n"
    "       ponder-listing --html [--paper PAPER] [-o OUT] [FILE...]\n"
    "       ponder-listing --pdf [--paper PAPER] -o OUT [FILE...]\n"
    "       ponder-listing --help | --version\n"
    "\n"
    "Shows a listing that ponder printed (Epson ESC/P printer codes) as readable\n"
    "text, or writes it as one HTML document or as PDF pages. Several files are\n"
    "read one after the other; with no FILE, or when FILE is -, standard input.\n"
    "\n"
    "      --html           write one HTML document, printable from a browser\n"
    "      --pdf            write the pages as the printer would print them\n"
    "  -o, --output=OUT     write to OUT instead of standard output ('-')\n"
    "      --paper=PAPER    'plain' (the default) or 'greenbar' paper for the\n"
    "                       HTML and PDF pages\n"
    "      --color[=WHEN]   show emphasised text in the terminal's bold: 'auto'\n"
    "                       (the default: when the output is a terminal),\n"
    "                       'always' or 'never'\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Examples:\n"
    "  ponder-listing talk.prn\n"
    "  ponder-listing --color=always talk.prn | less -R\n"
    "  ponder-listing --pdf -o talk.pdf talk.prn && lp talk.pdf\n";

// `message` empty: getopt_long has said already what is wrong.
[[noreturn]] void usageError(const std::string& message) {
  if (!message.empty()) complain(message);
  std::fputs("Try 'ponder-listing --help' for more information.\n", stderr);
  // Status 2 keeps a mistyped command apart from a failed run, for which main returns 1.
  std::exit(2);
}

}  // namespace

// The C library's getopt_long, as ponder's own options: --opt=value and
// --opt value, unambiguous abbreviations, "--" ending the options, files and
// options in any order, and its own one-line messages.
Options parseOptions(int argc, char** argv) {
  // Numbered from 256, above every character code, so that no long-only option can be mistaken for
  // 'o', 'h', 'V' or the '?' of an error.
  enum { kHtml = 256, kPdf, kPaper, kColor };
  const option longOptions[] = {
      {"html", no_argument, nullptr, kHtml},
      {"pdf", no_argument, nullptr, kPdf},
      {"output", required_argument, nullptr, 'o'},
      {"paper", required_argument, nullptr, kPaper},
      {"color", optional_argument, nullptr, kColor},
      {"colour", optional_argument, nullptr, kColor},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // getopt_long moves file names behind the options in the array it is given, and main still hands
  // argv to the PDF writer. Its position lives in the global optind, which is not reset here: a
  // second call would not start at the first argument.
  ponder::NamedArguments args("ponder-listing", argc, argv);
  Options options;
  // The values alone cannot tell a default from the same value typed out: '--paper plain' with
  // text output is refused as well.
  bool formatGiven = false;
  bool outputGiven = false;
  bool paperGiven = false;
  bool colorGiven = false;
  auto setFormat = [&](Format format) {
    // Repeating one format is harmless; '--html --pdf' stops at the second.
    if (formatGiven && options.format != format)
      usageError("options --html and --pdf cannot be used together");
    options.format = format;
    formatGiven = true;
  };
  int c = 0;
  while ((c = getopt_long(argc, args.data(), "o:hV", longOptions, nullptr)) != -1) {
    // optarg is null for an option without an argument, and a std::string must not be built from
    // null.
    const std::string text = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'h':
        answerAndExit(std::string(kUsage) + std::string(kReportBugsNote));
      case 'V':
        answerAndExit(std::string(kVersion) + "\n" + std::string(kCopyrightNote));
      case kHtml:
        setFormat(Format::kHtml);
        break;
      case kPdf:
        setFormat(Format::kPdf);
        break;
      case 'o':
        // getopt_long lets an empty argument through, as in '--output='.
        if (text.empty()) usageError("option '-o' needs a file name");
        options.output = text;
        outputGiven = true;
        break;
      case kPaper:
        if (text == "plain")
          options.paper = Paper::kPlain;
        else if (text == "greenbar")
          options.paper = Paper::kGreenbar;
        else
          usageError("invalid argument '" + text + "' for '--paper' (plain or greenbar)");
        paperGiven = true;
        break;
      case kColor: {
        // A bare '--color' means always, while '--color=' gives an empty word and is refused
        // below. The word must follow '=': in '--color never', 'never' is taken as a file.
        const std::string when = optarg != nullptr ? text : "always";
        if (when == "auto" || when == "tty" || when == "if-tty")
          options.color = Color::kAuto;
        else if (when == "always" || when == "yes" || when == "force")
          options.color = Color::kAlways;
        else if (when == "never" || when == "no" || when == "none")
          options.color = Color::kNever;
        else
          usageError("invalid argument '" + when + "' for '--color' (auto, always or never)");
        colorGiven = true;
        break;
      }
      default:
        usageError("");
    }
  }
  // An option that would change nothing in the output asked for is a mistake
  // the user should hear of.
  if (paperGiven && options.format == Format::kText)
    usageError("--paper applies to --html and --pdf only, not to text");
  if (colorGiven && options.format != Format::kText)
    usageError(std::string("--color applies to text only, not to ") +
               (options.format == Format::kHtml ? "--html" : "--pdf"));
  // Tests that -o was given, not what it names, so '-o -' passes.
  if (options.format == Format::kPdf && !outputGiven)
    usageError("--pdf needs an output file: -o OUT");
  // The files as getopt_long has left them, after the options, in its own
  // copy of the arguments: argv itself keeps the order they were typed in.
  for (int i = optind; i < argc; ++i) options.files.emplace_back(args[i]);
  // Leaves at least one entry for the reading loop.
  if (options.files.empty()) options.files.push_back("-");
  return options;
}

}  // namespace ponder::listing
