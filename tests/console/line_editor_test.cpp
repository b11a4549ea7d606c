#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/memory/memory_platform.h"

namespace ponder {
namespace {

constexpr double kStep = kStepSeconds;

struct Key {
  std::string key;
  double delay = 0;  // seconds after the editor starts waiting for it
};

Key enter(double delay = 0) {
  return {std::string(1, keys::kEnter), delay};
}
Key backspace(double delay = 0) {
  return {std::string(1, keys::kBackspace), delay};
}
Key left(double delay = 0) {
  return {keys::extended(keys::kScanLeft), delay};
}

std::vector<Key> typed(std::string_view text, double perKey = 0) {
  std::vector<Key> out;
  for (char c : text) out.push_back({std::string(1, c), perKey});
  return out;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Key> operator+(std::vector<Key> a, const Key& b) {
  a.push_back(b);
  return a;
}

// An editor on a fresh screen whose cursor stands at the end of row `row`.
struct Editor {
  MemoryPlatform platform;
  PacingState pacing;
  std::string reply = "left over";

  explicit Editor(float timeBase = 1500, int row = 4) {
    pacing.timeBase = timeBase;
    platform.screen().moveCursor(row, 1);
  }
  void run(const std::vector<Key>& sequence) {
    for (const auto& k : sequence) platform.pressKey(k.key, k.delay);
    reply = readReply(platform, pacing);
  }
  std::string row(int r) { return platform.screen().rowTrimmed(r); }
};

TEST(ReadReply, RepliesAndTypingMeasures) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string reply;
    float typingTime;
  } cases[] = {
      {"immediate Enter", {enter()}, "", -1},
      {"Enter after a long wait", {enter(10.0)}, "", -1},
      {"Backspace on the empty line, then Enter", {backspace(), enter()}, "", -2},
      {"Left arrow on the empty line, twice", {left(), left(), enter()}, "", -3},
      {"typed ahead in full", typed("hello") + enter(), "hello", -1},
      // A long wait before the first key does not count.
      {"wait, then typed ahead", std::vector<Key>{{"h", 5.0}} + typed("i") + enter(), "hi", -1},
      {"one step per key", typed("abc", kStep) + enter(kStep), "abc", 2},
      // 0.1 s is 300 steps; the first key's wait falls on the empty reply.
      {"slow typing", typed("abcd", 0.1) + enter(0.1), "abcd", -1 + 1200},
      {"a pause before Enter counts", typed("ok") + enter(2.0), "ok", -1 + 6000},
      // Time with the reply emptied again by deletions does not count.
      {"emptied again", typed("a") + backspace(0.1) + Key{"b", 1.0} + enter(0.1), "b",
       -1 + 300 - 1 + 300},
      {"two letters, Backspace, a third", typed("ab") + backspace() + Key{"c"} + enter(), "ac", -1},
      // The third Left arrow and the "z" both meet an empty reply.
      {"Left arrow past the start", typed("ab") + left() + left() + left() + Key{"z"} + enter(),
       "z", -3},
      {"blanks kept as typed", typed("  a b  ") + enter(), "  a b  ", -1},
      {"ignored keys",
       typed("x") +
           std::vector<Key>{{keys::extended(keys::kScanRight)},
                            {keys::extended(keys::kScanHome)},
                            {keys::extended(keys::kScanF1)},
                            {"\t"},
                            {"\x1b"},
                            {"\x7f"}} +
           typed("y") + enter(),
       "xy", -1},
      // The terminal gives letters beyond ASCII as their code-page-437 bytes,
      // one key and one character each.
      {"letters of the code page",
       typed("caf\x82 Gr\x81\xe1"
             "e") +
           enter(),
       "caf\x82 Gr\x81\xe1"
       "e",
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor;
    editor.run(c.keys);
    EXPECT_EQ(editor.reply, c.reply);
    EXPECT_FLOAT_EQ(editor.pacing.typingTime, c.typingTime);
    EXPECT_EQ(editor.platform.pendingKeys(), 0u);
  }
}

TEST(ReadReply, TypingMeasureIsCappedAtTwelveUnits) {
  struct Case {
    float timeBase;
    double perKey;
    float typingTime;
  } cases[] = {
      {1, 0.1, 12},            // pacing switched off: the bound is 12
      {1500, 1.0, 8999},       // the first key -1, then 3 waits of 3000 steps
      {1500, 10.0, 18000},     // 90000 steps, capped at 12 x 1500
      {250000.5, 1.0, 8999},   // far below the cap
      {1500.5, 100.0, 18006},  // the cap of a calibrated time base
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeBase);
    Editor editor(c.timeBase);
    editor.run(typed("abc", c.perKey) + enter(c.perKey));
    EXPECT_EQ(editor.reply, "abc");
    EXPECT_FLOAT_EQ(editor.pacing.typingTime, c.typingTime);
  }
}

TEST(ReadReply, KeepsNoFractionOfAStepBetweenKeys) {
  // Four waits of 1.5 steps: the first key comes after one empty poll, and
  // its half step carries over, so 4.5 steps with the reply non-empty make 5.
  Editor editor;
  editor.run(typed("abc", 1.5 * kStep) + enter(1.5 * kStep));
  EXPECT_FLOAT_EQ(editor.pacing.typingTime, -1 + 5);
}

// Input that comes by line: the whole line arrives at once, after the user
// typed it from the prompt on.
class LinePlatform : public MemoryPlatform {
 public:
  bool keysComeByLine() const override { return true; }
};

TEST(ReadReply, ALineThatComesWholeWasTypedFromThePromptToItsArrival) {
  struct Case {
    double arrival;  // seconds after the prompt
    float typingTime;
  } cases[] = {{0, 0}, {0.1, 300}, {2.0, 6000}, {100.0, 18000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrival);
    LinePlatform platform;
    PacingState pacing;
    pacing.timeBase = 1500;
    platform.typeLine("hello", 0, c.arrival);
    EXPECT_EQ(readReply(platform, pacing), "hello");
    EXPECT_FLOAT_EQ(pacing.typingTime, c.typingTime);
  }
}

TEST(ReadReply, DrawsThePromptAndTheEntryRow) {
  Editor editor(1500, 4);
  editor.platform.screen().printText("And so?");
  editor.platform.onWait([&](MemoryPlatform& p) {
    if (p.pendingKeys() == 3) {
      // Before the first key: the prompt on the next row, the cursor after it.
      EXPECT_EQ(p.screen().rowText(5).substr(0, 4), "  - ");
      EXPECT_EQ(p.screen().cursorRow(), 5);
      EXPECT_EQ(p.screen().cursorColumn(), 4);
    } else if (p.pendingKeys() == 1) {
      EXPECT_EQ(p.screen().rowTrimmed(5), "  ab_");
      EXPECT_EQ(p.screen().cursorRow(), 5);
      EXPECT_EQ(p.screen().cursorColumn(), 5);  // on the mark
      EXPECT_TRUE(p.screen().cursorHidden());
    }
  });
  editor.run(typed("ab") + enter());
  EXPECT_EQ(editor.row(4), "And so?");
  EXPECT_EQ(editor.row(5), "  ab");
  EXPECT_EQ(editor.row(6), "");
  EXPECT_EQ(editor.platform.screen().cursorRow(), 5);
  EXPECT_EQ(editor.platform.screen().cursorColumn(), 6);  // after the blank over the mark
  EXPECT_TRUE(editor.platform.screen().cursorHidden());
}

TEST(ReadReply, ScreenRowsBeforeAndAfterEnter) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string beforeEnter;
    std::string afterEnter;
  } cases[] = {
      // The blank written on Enter replaces the prompt.
      {"immediate Enter", {}, "  -", ""},
      {"deletions erase the mark", typed("abc") + backspace() + backspace(), "  a_", "  a"},
      {"Left arrow past the start", typed("ab") + left() + left() + left(), "  _", ""},
      {"an ignored key redraws over the prompt", {{"\t"}}, "  _", ""},
      {"the mark follows the reply", typed("hm.."), "  hm.._", "  hm.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor;
    std::string seen;
    editor.platform.onWait([&](MemoryPlatform& p) {
      if (p.pendingKeys() == 1) seen = p.screen().rowTrimmed(5);
    });
    editor.run(c.keys + enter());
    EXPECT_EQ(seen, c.beforeEnter);
    EXPECT_EQ(editor.row(5), c.afterEnter);
  }
}

TEST(ReadReply, EightyKeysKeepTheFirstSeventySix) {
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += static_cast<char>('A' + i % 26);
  Editor editor;
  int markColumn = 0;
  editor.platform.onWait([&](MemoryPlatform& p) {
    if (p.pendingKeys() == 1) {
      markColumn = static_cast<int>(p.screen().rowTrimmed(5).size());
      EXPECT_EQ(p.screen().cursorColumn(), markColumn);
    }
  });
  editor.run(typed(eighty) + enter());
  EXPECT_EQ(editor.reply, eighty.substr(0, 76));
  EXPECT_EQ(markColumn, 79);
  EXPECT_EQ(editor.row(5), "  " + eighty.substr(0, 76));
  EXPECT_EQ(editor.row(6), "");  // nothing wrapped
  EXPECT_EQ(editor.platform.screen().cursorColumn(), 80);
}

// The entry never stands on row 24: from row 23 the prompt's own line end
// brings it there and one more moves it up; from row 24 both scroll, so the
// text above moves up two rows.
TEST(ReadReply, PromptNearTheBottomMovesTheEntryUp) {
  for (int row : {23, 24}) {
    SCOPED_TRACE(row);
    Editor editor(1500, row);
    editor.platform.screen().printText("Above");
    editor.run(typed("x") + enter());
    EXPECT_EQ(editor.row(22), "Above");
    EXPECT_EQ(editor.row(23), "  x");
    EXPECT_EQ(editor.row(24), "");
    EXPECT_EQ(editor.platform.screen().cursorRow(), 23);
    EXPECT_EQ(editor.reply, "x");
  }
}

}  // namespace
}  // namespace ponder
