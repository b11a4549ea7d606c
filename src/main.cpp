// ponder: options and wiring. The program itself takes no arguments; the
// options are host settings around it.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "conversation/cycle.h"
#include "conversation/options.h"
#include "platform/terminal_platform.h"

namespace {

constexpr std::string_view kVersion = "ponder 1.0.0";

constexpr std::string_view kUsage =
    "usage: ponder [--printer DEST] [--seed N] [--time-base N]\n"
    "       ponder --help | --version\n"
    "\n"
    "A patient conversation partner for the terminal.\n"
    "\n"
    "  --printer DEST   where the printed listing goes: a file or device path, or\n"
    "                   '|COMMAND' to hand it to a spooler such as '|lp -o raw'\n"
    "                   (default: ponder-listing.prn in the working directory)\n"
    "  --seed N         seed the random choices with N (0 to 4294967295), so the\n"
    "                   same replies give the same conversation\n"
    "  --time-base N    use N (at least 1) as the pause unit instead of measuring\n"
    "                   it; 1 makes every pause practically instant\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n";

struct Options {
  std::string printer = "ponder-listing.prn";
  ponder::CalibrationOptions calibration;
};

[[noreturn]] void usageError(const std::string& message) {
  std::cerr << "ponder: " << message << "\n\n" << kUsage;
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.erase(eq);
      hasValue = true;
    }
    auto takeValue = [&]() -> std::string {
      if (hasValue) return value;
      if (i + 1 >= argc) usageError("option " + arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" && !hasValue) {
      std::cout << kUsage;
      std::exit(0);
    } else if (arg == "--version" && !hasValue) {
      std::cout << kVersion << "\n";
      std::exit(0);
    } else if (arg == "--printer") {
      options.printer = takeValue();
      if (options.printer.empty() || options.printer == "|")
        usageError("--printer needs a path or |COMMAND");
    } else if (arg == "--seed") {
      std::string text = takeValue();
      options.calibration.seed = ponder::seedFromText(text);
      if (!options.calibration.seed)
        usageError("--seed takes a whole number from 0 to 4294967295, not '" + text + "'");
    } else if (arg == "--time-base") {
      std::string text = takeValue();
      options.calibration.timeBase = ponder::timeBaseFromText(text);
      if (!options.calibration.timeBase)
        usageError("--time-base takes a number of at least 1, not '" + text + "'");
    } else {
      usageError("unknown argument '" + std::string(argv[i]) + "'");
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parseOptions(argc, argv);
  int status = 0;
  std::string message;
  {
    std::unique_ptr<ponder::TerminalPlatform> platform;
    try {
      platform = std::make_unique<ponder::TerminalPlatform>(options.printer);
    } catch (const std::exception& error) {
      std::cerr << "ponder: " << error.what() << "\n";
      return 2;
    }
    try {
      ponder::Conversation conversation(*platform, options.calibration);
      conversation.run();
    } catch (const ponder::ProgramExit& exit) {
      status = exit.status();
      message = exit.message();
    } catch (const std::exception& error) {
      status = 1;
      message = error.what();
    }
  }  // the terminal is restored here, before any message is written
  if (!message.empty()) std::cerr << "ponder: " << message << "\n";
  return status;
}
