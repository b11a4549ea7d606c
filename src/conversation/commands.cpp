#include "conversation/commands.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace ponder {
namespace {

enum class Test { equal, contains };
enum class Effect {
  farewell,
  diagsOff,
  diagsOn,
  diagsPrint,
  timerOff,
  timerOn,
  faster,
  slower,
  printOff,
  printOn,
  help
};

struct CommandRow {
  std::initializer_list<std::string_view> literals;
  Test test;
  Effect effect;
};

// Tried in this order; the first row that matches decides.
const CommandRow kCommandTable[] = {
    {{"GOODBYE", "GOODBY"}, Test::equal, Effect::farewell},
    {{"BYE", "GOOD NIGHT"}, Test::equal, Effect::farewell},
    {{"BEDTIME", "BYE."}, Test::contains, Effect::farewell},
    {{"EXIT", "END", "QUIT"}, Test::equal, Effect::farewell},
    {{"DIAGS OFF"}, Test::equal, Effect::diagsOff},
    {{"DIAGS ON"}, Test::equal, Effect::diagsOn},
    {{"DIAGS PRINT"}, Test::equal, Effect::diagsPrint},
    {{"TIMER OFF"}, Test::equal, Effect::timerOff},
    {{"TIMER ON"}, Test::equal, Effect::timerOn},
    {{"FASTER"}, Test::equal, Effect::faster},
    {{"SLOWER"}, Test::equal, Effect::slower},
    {{"PRINT OFF", "PRINTER OFF"}, Test::equal, Effect::printOff},
    {{"PRINT ON", "PRINTER ON"}, Test::equal, Effect::printOn},
    {{"SC", "COMMANDS"}, Test::equal, Effect::help},
};

constexpr std::string_view kHelpBlock[] = {
    "   COMMANDS | SC",
    "   PRINT OFF | PRINT ON",
    "   TIMER OFF | TIMER ON",
    "   FASTER | SLOWER",
    "   BYE | GOOD BYE | END | QUIT | BEDTIME | GOOD NIGHT",
};

// The literal of `row` that the reply matches; empty when none does.
std::string_view matchingLiteral(const CommandRow& row, const ConversationState& state) {
  for (std::string_view literal : row.literals) {
    if (row.test == Test::equal ? state.reply.replyUpper == literal
                                : find(state.reply.replyUpper, literal) > 0) {
      // "TIMER ON" counts only while there is a time base to go back to.
      if (row.effect != Effect::timerOn || state.pacing.savedTimeBase > 1) return literal;
      return {};
    }
  }
  return {};
}

void showHelp(Screen& screen) {
  for (int i = 0; i < 3; ++i) screen.endLine();
  for (std::string_view line : kHelpBlock) {
    screen.printText(line);
    screen.endLine();
  }
  screen.endLine();
}

// What the rounded `product` of `a` and `b` lacks of the exact one, exactly:
// each factor split into halves whose products need no rounding (Dekker's
// product), so no math library is needed for a fused multiply-add. Holds
// while nothing overflows and the compiler contracts nothing (ISO C++ mode).
double productError(double a, double b, double product) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  auto split = [](double x, double& high, double& low) {
    double scaled = kSplitter * x;
    high = scaled - (scaled - x);
    low = x - high;
  };
  double aHigh = 0, aLow = 0, bHigh = 0, bLow = 0;
  split(a, aHigh, aLow);
  split(b, bHigh, bLow);
  return ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// The whole part of timeBase x factor, computed exactly (the factor is the
// double nearest 0.8 or 1.2), so "SLOWER" turns 1500 into 1799 everywhere.
double wholePartOfProduct(double timeBase, double factor) {
  double product = timeBase * factor;
  // The rounded product can reach a whole number the exact one stays below.
  double error = productError(timeBase, factor, product);
  double whole = std::floor(product);
  if (whole == product && error < 0) whole -= 1;
  return whole;
}

}  // namespace

CommandResult handleCommand(Session& session) {
  ConversationState& state = session.state;
  PacingState& pacing = state.pacing;
  for (const CommandRow& row : kCommandTable) {
    const std::string_view literal = matchingLiteral(row, state);
    if (literal.empty()) continue;
    if (state.traceSink != nullptr) state.trace.command = literal;
    switch (row.effect) {
      case Effect::farewell:
        return CommandResult::farewell;
      case Effect::help:
        showHelp(session.platform.screen());
        return CommandResult::commandDone;
      case Effect::diagsOff:
        state.display.diagMode = DiagMode::Off;
        break;
      case Effect::diagsOn:
        state.display.diagMode = DiagMode::On;
        break;
      case Effect::diagsPrint:
        state.display.diagMode = DiagMode::Print;
        break;
      case Effect::timerOff:
        pacing.savedTimeBase = pacing.timeBase;
        pacing.timeBase = 1;
        break;
      case Effect::timerOn:
        pacing.timeBase = pacing.savedTimeBase;
        break;
      case Effect::faster:
        pacing.timeBase = static_cast<float>(wholePartOfProduct(pacing.timeBase, 0.8) + 1);
        break;
      case Effect::slower:
        pacing.timeBase = static_cast<float>(wholePartOfProduct(pacing.timeBase, 1.2));
        break;
      case Effect::printOff:
        state.display.printerFlag = false;
        break;
      case Effect::printOn:
        state.display.printerFlag = true;
        startListing(session.platform, session.errors);
        break;
    }
    session.platform.screen().endLine();
    return CommandResult::commandDone;
  }
  return CommandResult::notCommand;
}

}  // namespace ponder
