#include "conversation/recovery.h"

#include <string>

namespace ponder {
namespace {

// Clears the flag however the recovery is left.
struct Recovering {
  bool& flag;
  explicit Recovering(bool& f) : flag(f) { flag = true; }
  ~Recovering() { flag = false; }
};

}  // namespace

void ErrorRecovery::recoverFromError(int number) {
  if (recovering_)
    throw ProgramExit(3, "error " + std::to_string(number) + " while recovering from an error");
  Recovering guard(recovering_);
  if (number == kErrorDeviceIo) {
    state_.display.printerFlag = false;
    return;
  }
  Screen& screen = platform_.screen();
  for (int i = 0; i < 3; ++i) screen.endLine();
  screen.printText(" DOS is returning an error.");
  screen.endLine();
  screen.endLine();
  // Keys typed while the printer stalled were meant for the conversation, not
  // for this question: only what is typed once it shows answers it.
  platform_.discardTypedKeys();
  std::string answer = lineInput(platform_, " Would you like to return to DOS?   (Y or N)");
  if (upperCase(answer.substr(0, 1)) != "N")
    throw ProgramExit(1,
                      "ended at the user's choice after printer error " + std::to_string(number));
  screen.endLine();
  screen.printText("Returning to your program run...");
  screen.endLine();
  screen.endLine();
  screen.endLine();
  // No pause is ever under way when a printer error comes, so there is no
  // counting loop to cut short here.
  state_.display.printerFlag = false;
}

}  // namespace ponder
