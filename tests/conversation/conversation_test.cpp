#include <gtest/gtest.h>

#include "conversation_fixture.h"

namespace ponder {
namespace {

TEST(Conversation, GreetingOpeningExchangeAndFarewellOnScreenAndListing) {
  ConversationRun run;
  run.type({"y", "I could not say", "bye"});
  // The goodbye has no key wait after it; the pauses before the fade show it.
  bool goodbyeBelowTheFarewell = false;
  run.platform.onPause([&](const Screen& screen) {
    goodbyeBelowTheFarewell =
        goodbyeBelowTheFarewell ||
        ConversationRun::screenText(screen).find(
            "\n  Oh?\n\n\n  bye\n\n  Well, goodbye to you.  Say hello again any time.\n") !=
            std::string::npos;
  });
  ASSERT_EQ(run.run(), 0);

  // The greeting and the listing question, before the first answer is typed.
  ASSERT_FALSE(run.screens.empty());
  EXPECT_EQ(
      run.screens[0],
      "\n\n   Hello!\n\n   Do you want a printed listing of this interaction?  (Y/N) [N] ?\n" +
          std::string(19, '\n'));
  EXPECT_TRUE(run.everShown("\n\n  And what's on your mind today?\n\n\n  -\n"));
  EXPECT_TRUE(run.everShown("  I could not say\n\n  Oh?\n\n\n  -\n"));
  // One blank row between the farewell word and the goodbye.
  EXPECT_TRUE(goodbyeBelowTheFarewell);

  // The closing notice and the date line, on a screen the fade has emptied,
  // from row 4 down; the listing has the same lines.
  const std::vector<std::string> closing = {
      "",
      "  This conversation has been an experience of ponder.  You may copy and",
      "  share ponder freely under the terms of the MIT licence.",
      "  Comments and suggestions are welcome; this is where they go:",
      "",
      "      ponder " PONDER_VERSION,
      "      to whoever keeps your copy: an issue or a patch for the",
      "      repository you cloned, a message to the package's Maintainer",
      "      (dpkg -s ponder), or the site that serves it in your browser.",
      "",
      "",
      "  If ponder has been of use to you, support it: report faults, send patches.",
      "",
      "  ponder asks questions so that you may find your own answers.",
      "  It is written and kept by its contributors, for anyone who wants to think.",
      "",
      "  Date  03-07-2001    1:07 pm",
      "",
  };
  for (std::size_t i = 0; i < closing.size(); ++i)
    EXPECT_EQ(run.row(static_cast<int>(i) + 4), closing[i]) << "row " << i + 4;

  std::string expected = kStartListing + listedResponse("And what's on your mind today?") +
                         listedReply("I could not say") + listedResponse("Oh?") +
                         listedReply("bye") +
                         listedResponse("Well, goodbye to you.  Say hello again any time.") +
                         listedResponse("") + listedResponse("");
  // After the fade-out a listed line has no blank line before it.
  for (std::size_t i = 1; i < closing.size(); ++i)
    expected +=
        "\x1b"
        "E    " +
        (closing[i].empty() ? "" : closing[i].substr(2)) + "\r\n";
  expected += kEndListing;
  EXPECT_EQ(run.listing(), expected);
}

TEST(Conversation, WithoutAListingNothingReachesThePrinter) {
  ConversationRun run;
  run.type({"", "hello there", "commands", "goodbye"});
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(run.listing(), "");
}

TEST(Conversation, FirstReplyIsNeverACommand) {
  ConversationRun run;
  run.type({"n", "bye", "quit"});
  ASSERT_EQ(run.run(), 0);
  // "bye" as the first reply got an answer; "quit" ended the conversation.
  EXPECT_TRUE(run.everShown("\n  bye\n\n  "));
  EXPECT_EQ(run.row(20), "  Date  03-07-2001    1:07 pm");
}

TEST(Conversation, CommandsActBetweenRepliesWithoutAnAnswer) {
  ConversationRun run;
  run.type({"y", "first", "print off", "hello there", "diags on", "sc", "print on", "goodbye"});
  ASSERT_EQ(run.run(), 0);
  EXPECT_TRUE(run.everShown(
      "  sc\n\n\n   COMMANDS | SC\n   PRINT OFF | PRINT ON\n   TIMER OFF | TIMER ON\n"
      "   FASTER | SLOWER\n   BYE | GOOD BYE | END | QUIT | BEDTIME | GOOD NIGHT\n\n\n\n  -\n"));
  const std::string& bytes = run.listing();
  // Neither the commands nor the reply typed while the listing was off are listed.
  EXPECT_EQ(bytes.find("print off"), std::string::npos);
  EXPECT_EQ(bytes.find("hello there"), std::string::npos);
  // "print on" opened the listing again; the goodbye came with its empty diagnostic line.
  std::string reopened = kStartListing + listedReply("goodbye") + std::string(44, ' ') + "\r\n" +
                         listedResponse("Well, goodbye to you.  Say hello again any time.");
  EXPECT_NE(bytes.find(reopened), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - kEndListing.size()), kEndListing);
}

TEST(Conversation, ContinuePromptComesOnceAtTheTwelfthCountedReply) {
  for (const char* answer : {"no", "sure"}) {
    ConversationRun run;
    run.type({"n", "opening"});
    for (int i = 1; i <= 12; ++i) {
      if (i == 5) run.type({"timer off"});  // commands are not counted
      run.type({"reply number " + std::to_string(i)});
    }
    run.type({answer});
    if (std::string(answer) == "sure")
      for (int i = 13; i <= 30; ++i) run.type({"reply number " + std::to_string(i)});
    run.type({"bye"});
    ASSERT_EQ(run.run(), 0);
    EXPECT_TRUE(
        run.everShown("  Hmmm.\n\n\n  Well.  This has been interesting.\n\n"
                      "  Would you like to continue?    (y or n)\n\n\n?\n"))
        << answer;
    bool goesOn = std::string(answer) == "sure";
    EXPECT_EQ(run.everShown("   All right.  To leave at any time just type 'goodbye'.\n\n"
                            "   (Or 'bye', or 'end' or even 'bedtime'...)\n\n\n"
                            "   Now back to the subject ...\n\n\nYou had just stated ...\n\n"
                            "  reply number 12\n\n\n"),
              goesOn)
        << answer;
    // Asked only once however long the conversation lasts.
    int asked = 0;
    std::string previous;
    for (const auto& screen : run.screens) {
      bool shown = screen.find("Would you like to continue?") != std::string::npos;
      if (shown && previous.find("Would you like to continue?") == std::string::npos) ++asked;
      previous = screen;
    }
    EXPECT_EQ(asked, 1) << answer;
    // After "no" the closing notice ends the program: the "bye" typed after
    // it (three letters and Enter) is never read.
    EXPECT_EQ(run.platform.pendingKeys(), goesOn ? 0u : 4u) << answer;
  }
}

TEST(Conversation, PrinterIoErrorSwitchesTheListingOffSilently) {
  ConversationRun run;
  run.type({"y", "opening", "second reply", "third reply", "bye"});
  int waits = 0;
  run.platform.onWait([&](MemoryPlatform& p) {
    if (++waits == 3) p.printerPort().failWith(kErrorDeviceIo);  // awaiting "opening"'s 1st key
  });
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(run.listing(), kStartListing + listedResponse("And what's on your mind today?"));
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(run.row(r).find("DOS"), std::string::npos);
}

TEST(Conversation, OtherPrinterErrorsAskAndTheUserChooses) {
  struct Case {
    const char* answer;
    int status;
    bool typedDuringStall;  // a reply typed ahead while the printer stalled
  } cases[] = {{"n", 0, false}, {"  no thanks", 0, false}, {"y", 1, false},
               {"", 1, false},  {",n", 1, false},          {"n", 0, true}};
  for (const auto& c : cases) {
    ConversationRun run;
    run.type({"y", "opening"});
    // Keys typed before the question shows do not answer it.
    if (c.typedDuringStall) run.type({"yes"});
    for (const char* line : {c.answer, "second", "bye"}) run.platform.typeLine(line, 0, 0.5);
    int waits = 0;
    std::string screenAtQuestion;
    run.platform.onWait([&](MemoryPlatform& p) {
      ++waits;
      run.screens.push_back(ConversationRun::screenText(p.screen()));
      if (waits == 3) p.printerPort().failWith(kErrorOutOfPaper, 1);  // the echo of "opening"
      if (waits == 3 + 8) screenAtQuestion = ConversationRun::screenText(p.screen());
    });
    EXPECT_EQ(run.run(), c.status) << c.answer;
    EXPECT_NE(screenAtQuestion.find("  opening\n\n\n DOS is returning an error.\n\n"
                                    " Would you like to return to DOS?   (Y or N)?\n"),
              std::string::npos)
        << c.answer << "\n"
        << screenAtQuestion;
    // The reply's second line is still tried; nothing after it reaches the
    // listing, not even its closing codes.
    std::string expected = kStartListing + listedResponse("And what's on your mind today?");
    if (c.status == 0) expected += "    opening\r\n";
    EXPECT_EQ(run.listing(), expected) << c.answer;
    if (c.status == 0) {
      EXPECT_TRUE(run.everShown("Returning to your program run...\n\n\n"));
    }
  }
}

}  // namespace
}  // namespace ponder
