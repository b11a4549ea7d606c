/*
 * Replies go through handleCommand, and the tests check its result together with the settings,
 * screen rows and printer bytes it leaves behind. CommandFixture ties a platform, a conversation
 * state and a session together. Its say() stores the text as the current reply before handling it,
 * so later calls in one test act on the settings earlier ones left. clockText is checked on its
 * own, without a session.
 */
#include "conversation/commands.h"

#include <gtest/gtest.h>

#include "conversation/startup.h"
#include "hosts/memory/memory_platform.h"

namespace ponder {
namespace {

struct NoErrors : ErrorHandler {
  void recoverFromError(int) override {}
};

struct CommandFixture {
  MemoryPlatform platform;
  ConversationState state;
  NoErrors errors;
  // Declared last because members are initialised in declaration order and the session is built
  // from the three above.
  Session session{platform, state, errors};
  CommandResult say(const std::string& text) {
    setReply(state.reply, text);
    return handleCommand(session);
  }
};

TEST(Commands, FarewellAndOrdinaryReplies) {
  CommandFixture f;
  for (const char* text :
       {"bye", "Bye", "BYE", "goodbye", "goodby", "good night", "quit", "end", "exit",
        "it is past my bedtime", "bye.", "goodbye.", "good bye.", "ok bye. see you"})
    EXPECT_EQ(f.say(text), CommandResult::farewell) << text;
  // Near misses: "bye" needs a full stop, not "!", to count with punctuation, "maybe." does not
  // count as "bye.", and a space before or after the word makes it an ordinary reply.
  for (const char* text : {"bye!", "goodbye!", "good bye", "the end", "quit it", "maybe.", " bye",
                           "end ", "", "timer on"})
    EXPECT_EQ(f.say(text), CommandResult::notCommand) << text;
  EXPECT_EQ(f.platform.screen().cursorRow(), 1);  // none of them wrote anything
}

TEST(Commands, SettingsChangeAndEndTheirLine) {
  CommandFixture f;
  EXPECT_EQ(f.say("Diags On"), CommandResult::commandDone);
  EXPECT_EQ(f.state.display.diagMode, DiagMode::On);
  f.say("diags print");
  EXPECT_EQ(f.state.display.diagMode, DiagMode::Print);
  f.say("diags off");
  EXPECT_EQ(f.state.display.diagMode, DiagMode::Off);
  f.say("printer on");
  EXPECT_TRUE(f.state.display.printerFlag);
  f.say("print on");  // opens the listing again each time
  EXPECT_EQ(f.platform.printerPort().bytes(), std::string("\x18\x1b<\x1b@\x1bN\x09\r\n", 10) +
                                                  std::string("\x18\x1b<\x1b@\x1bN\x09\r\n", 10));
  // Each is a new listing: a destination closed by a failure may open again.
  EXPECT_EQ(f.platform.printerPort().newListings(), 2);
  f.say("print off");
  EXPECT_FALSE(f.state.display.printerFlag);
  // Six commands, one row each, take the cursor from row 1 to row 7.
  EXPECT_EQ(f.platform.screen().cursorRow(), 7);
}

// Results are whole numbers: 1500.5 slowed gives 1800, while 1500 gives 1799. Small bases stand
// still, 5 in both directions, and 1 stays 1, so neither command can turn pacing back on.
TEST(Commands, TimeBaseArithmetic) {
  struct Case {
    float before;
    const char* command;
    float after;
  } cases[] = {{1500, "slower", 1799}, {1500, "faster", 1201},  {10, "slower", 11},
               {5, "slower", 5},       {5, "faster", 5},        {1, "faster", 1},
               {1, "slower", 1},       {1500.5, "slower", 1800}};
  for (const auto& c : cases) {
    CommandFixture f;
    f.state.pacing.timeBase = c.before;
    f.say(c.command);
    EXPECT_EQ(f.state.pacing.timeBase, c.after) << c.before << " " << c.command;
  }
}

TEST(Commands, TimerOffAndOn) {
  CommandFixture f;
  f.state.pacing.timeBase = f.state.pacing.savedTimeBase = 1500;
  f.say("faster");
  EXPECT_EQ(f.say("timer on"), CommandResult::commandDone);  // undoes the faster
  EXPECT_EQ(f.state.pacing.timeBase, 1500);
  f.say("timer off");
  EXPECT_EQ(f.state.pacing.timeBase, 1);
  EXPECT_EQ(f.state.pacing.savedTimeBase, 1500);
  // A second "timer off" saves the current base, now 1, over the 1500, so the "timer on" that
  // follows has nothing to restore and is treated as an ordinary reply.
  f.say("timer off");
  EXPECT_EQ(f.state.pacing.savedTimeBase, 1);
  EXPECT_EQ(f.say("timer on"), CommandResult::notCommand);
  EXPECT_EQ(f.state.pacing.timeBase, 1);
}

// Seconds are dropped. Hours past 12 lose 12 and gain a leading space, so 13:07:00 becomes " 1:07
// pm".
TEST(ClockText, AmAndPmRules) {
  struct Case {
    const char* time;
    const char* text;
  } cases[] = {{"09:05:10", "09:05 am"}, {"00:40:00", "00:40 am"},  {"12:30:59", "12:30 am"},
               {"13:07:00", " 1:07 pm"}, {"23:59:59", " 11:59 pm"}, {"12:00:00", "12:00 am"}};
  for (const auto& c : cases) EXPECT_EQ(clockText(c.time), c.text) << c.time;
}

}  // namespace
}  // namespace ponder
