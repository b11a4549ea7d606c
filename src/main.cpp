// ponder: options and wiring. The program itself takes no arguments; the
// options are host settings around it.

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "conversation/cycle.h"
#include "conversation/options.h"
#include "exit_report.h"
#include "hosts/plain/plain_platform.h"
#include "hosts/posix/program_files.h"
#include "hosts/posix/standard_descriptors.h"
#include "hosts/posix/standard_error.h"
#include "hosts/posix/standard_output.h"
#include "hosts/posix/trace_file.h"
#include "hosts/terminal/terminal_platform.h"
#include "platform/named_arguments.h"
#include "platform/program_notes.h"

namespace {

constexpr std::string_view kVersion = "ponder " PONDER_VERSION;

constexpr std::string_view kUsage =
    "usage: ponder [--plain] [--printer DEST] [--seed N] [--time-base N] [--trace FILE]\n"
    "       ponder -h | --help | -V | --version\n"
    "\n"
    "A patient conversation partner for the terminal.\n"
    "\n"
    "  --plain          talk in plain lines instead of drawing the screen: each\n"
    "                   line written once, no cursor moves or colours, replies\n"
    "                   typed with the terminal's own line editing; for screen\n"
    "                   readers, pipes and editors. Chosen by itself when TERM\n"
    "                   is dumb or standard input or output is not a terminal\n"
    "  --printer DEST   where the printed listing goes: a file or device path, or\n"
    "                   '|COMMAND' to hand it to a spooler such as '|lp -o raw'\n"
    "                   (default: ponder-listing.prn in the working directory)\n"
    "  --seed N         seed the random choices with N (0 to 4294967295), so the\n"
    "                   same replies give the same conversation\n"
    "  --time-base N    use N (at least 1) as the pause unit instead of measuring\n"
    "                   it; 1 makes every pause practically instant\n"
    "  --trace FILE     write why each answer was chosen to FILE, one JSON\n"
    "                   object a line, as each turn ends (see ponder(1))\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n";

// How long the last words on standard error may wait for it to take them.
constexpr double kSayingSeconds = 2;

struct Options {
  bool plain = false;
  ponder::ListingDestination printer{"ponder-listing.prn", false};
  ponder::CalibrationOptions calibration;
  std::string trace;  // the trace file; empty: no trace
};

// Writes the help or the version and ends the program: with status 0 once
// they are out, or with 1 and what kept them from the output.
[[noreturn]] void answerAndExit(const std::string& text) {
  if (int err = ponder::writeAndCloseStandardOutput(text); err != 0) {
    std::fprintf(stderr, "ponder: cannot write to the output: %s\n", std::strerror(err));
    std::exit(1);
  }
  std::exit(0);
}

// `message` empty: getopt_long has said already what is wrong.
[[noreturn]] void usageError(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "ponder: %s\n", message.c_str());
  std::fputs("Try 'ponder --help' for more information.\n", stderr);
  std::exit(2);
}

// The C library's getopt_long: --opt=value and --opt value, unambiguous
// abbreviations, "--" ending the options, and its own one-line messages.
Options parseOptions(int argc, char** argv) {
  enum { kPrinter = 256, kSeed, kTimeBase, kPlain, kTrace };
  const option longOptions[] = {
      {"plain", no_argument, nullptr, kPlain},
      {"printer", required_argument, nullptr, kPrinter},
      {"seed", required_argument, nullptr, kSeed},
      {"time-base", required_argument, nullptr, kTimeBase},
      {"trace", required_argument, nullptr, kTrace},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  ponder::NamedArguments args("ponder", argc, argv);
  Options options;
  int c = 0;
  while ((c = getopt_long(argc, args.data(), "hV", longOptions, nullptr)) != -1) {
    std::string text = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'h':
        answerAndExit(std::string(kUsage) + std::string(ponder::kReportBugsNote));
      case 'V':
        answerAndExit(std::string(kVersion) + "\n" + std::string(ponder::kCopyrightNote));
      case kPlain:
        options.plain = true;
        break;
      case kPrinter:
        if (text.empty() || text == "|") usageError("--printer needs a path or |COMMAND");
        options.printer = {text, true};
        break;
      case kSeed:
        options.calibration.seed = ponder::seedFromText(text);
        if (!options.calibration.seed)
          usageError("--seed takes " + std::string(ponder::kSeedRule) + ", not '" + text + "'");
        break;
      case kTimeBase:
        options.calibration.timeBase = ponder::timeBaseFromText(text);
        if (!options.calibration.timeBase)
          usageError("--time-base takes " + std::string(ponder::kTimeBaseRule) + ", not '" + text +
                     "'");
        break;
      case kTrace:
        if (text.empty()) usageError("--trace needs a file");
        options.trace = text;
        break;
      default:
        usageError("");
    }
  }
  if (optind < argc) usageError("unexpected argument '" + std::string(args[optind]) + "'");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // First: a file opened later would take a closed standard descriptor's
  // number and be taken for the keyboard or the screen.
  const ponder::StandardDescriptors closed = ponder::openClosedStandardDescriptors();
  if (!closed.unfilled.empty()) {
    std::fprintf(stderr, "ponder: %s\n", closed.unfilled.c_str());
    return 1;
  }
  Options options = parseOptions(argc, argv);
  // Where the listing reader is looked for at the end, found while the
  // working directory and PATH are as they were at the start.
  const std::string ownFolder = ponder::ownFolder(argc > 0 ? argv[0] : nullptr);
  if (closed.outputClosed) {
    std::fputs("ponder: the output has closed\n", stderr);
    return 1;
  }
  // Opened before the screen is drawn, so that a trace that cannot be
  // written stops the program before the conversation begins.
  std::unique_ptr<ponder::TraceFile> trace;
  if (!options.trace.empty()) {
    try {
      trace = std::make_unique<ponder::TraceFile>(options.trace);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "ponder: cannot write the trace to '%s': %s\n",
                   ponder::shownValue(options.trace).c_str(), error.what());
      return 2;
    }
  }
  int status = 0;
  std::vector<std::string> messages;
  ponder::ListingReport listing;
  {
    std::unique_ptr<ponder::PosixHost> platform;
    try {
      auto lastWords = [&listing, &ownFolder] {
        return ponder::listingExitText(listing, ownFolder);
      };
      if (ponder::plainModeChosen(options.plain, std::getenv("TERM"), isatty(STDIN_FILENO) != 0,
                                  isatty(STDOUT_FILENO) != 0))
        platform = std::make_unique<ponder::PlainPlatform>(options.printer, listing, lastWords);
      else
        platform = std::make_unique<ponder::TerminalPlatform>(options.printer, listing, lastWords);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "ponder: %s\n", error.what());
      return 2;
    }
    try {
      ponder::Conversation conversation(*platform, options.calibration, trace.get());
      conversation.run();
    } catch (const ponder::ProgramExit& exit) {
      status = exit.status();
      messages.push_back(exit.message());
    } catch (const std::exception& error) {
      status = 1;
      messages.push_back(error.what());
    }
    // However the conversation ended, its last lines are written, and a
    // failure to write them is a failure of the run.
    try {
      platform->finish();
    } catch (const ponder::ProgramExit& exit) {
      if (status == 0) status = exit.status();
      messages.push_back(exit.message());
    }
  }  // the terminal is restored and the listing closed here, before any message is written
  for (const std::string& message : messages)
    if (!message.empty()) std::fprintf(stderr, "ponder: %s\n", message.c_str());
  std::string lastWords = ponder::listingExitText(listing, ownFolder);
  if (trace && !trace->failure().empty())
    lastWords += "ponder: the trace stopped after " + std::to_string(trace->recordsWritten()) +
                 " records: " + ponder::shownValue(options.trace) + ": " + trace->failure() + "\n";
  ponder::sayOnStandardError(lastWords, kSayingSeconds);
  return status;
}
