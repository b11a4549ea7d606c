// The conversation in plain lines against the screen edition: with one seed
// and one list of replies, the transcript holds the lines the screen showed,
// in order, and the listing is the same byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversation/cycle.h"
#include "hosts/memory/memory_platform.h"
#include "platform/transcript_narrator.h"

namespace ponder {
namespace {

// The screen edition, with every line it ever showed kept where it stood:
// each row, at every wait, at its place counted from the first row of the
// run (the rows scrolled away before it), the last text there winning.
class TapedPlatform : public MemoryPlatform {
 public:
  std::map<std::uint64_t, std::string> tape;

  void record() {
    for (int row = 1; row <= Screen::kScrollRows; ++row)
      tape[screen().scrolls() + static_cast<std::uint64_t>(row)] = screen().rowTrimmed(row);
  }
  std::string waitKey(double deadline) override {
    record();
    return MemoryPlatform::waitKey(deadline);
  }
  void sleepUntil(double deadline) override {
    record();
    MemoryPlatform::sleepUntil(deadline);
  }
};

// The plain mode as the plain host runs it with replies from a pipe: each
// line comes whole, the transcript is taken before each line and each pause,
// and no typed-ahead line is ever dropped.
class PlainMemoryPlatform : public MemoryPlatform {
 public:
  std::string transcript;

  bool keysComeByLine() const override { return true; }
  void discardTypedKeys() override {}
  std::string waitKey(double deadline) override {
    if (atLineStart_) transcript += narrator_.transcript(screen(), true, true);
    std::string key = MemoryPlatform::waitKey(deadline);
    atLineStart_ = key == std::string(1, keys::kEnter);
    return key;
  }
  void sleepUntil(double deadline) override {
    transcript += narrator_.transcript(screen(), false, true);
    MemoryPlatform::sleepUntil(deadline);
  }
  void finish() { transcript += narrator_.finish(screen(), true); }

 private:
  TranscriptNarrator narrator_;
  bool atLineStart_ = true;
};

int runConversation(MemoryPlatform& platform, std::uint32_t seed) {
  try {
    Conversation conversation(platform, CalibrationOptions{seed, 1.0});
    conversation.run();
    return 0;
  } catch (const ProgramExit& exit) {
    return exit.status();
  }
}

// Lines with every run of blank lines made one, none first or last.
std::vector<std::string> withSingleBlanks(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (!line.empty() || (!out.empty() && !out.back().empty())) out.push_back(line);
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// Replies drawn from answers of every kind the conversation meets: the
// listing's yes, sentences, an empty reply, one longer than the editor takes,
// command words, and a farewell at the end (unless the continue question
// has closed the conversation before).
std::vector<std::string> replies(std::uint32_t seed) {
  const std::vector<std::string> pool = {
      "I keep thinking about the sea",
      "I am not sure I can go back",
      "",
      "You never listen to me",
      "My mother worries about me",
      "Tomorrow will be better, maybe",
      "hmm",
      "diags on",
      "diags off",
      "commands",
      "print off",
      "print on",
      "yes",
      "Why do you ask?",
      "I was happy and I felt good yesterday",
      std::string(90, 'a') + " the end is cut",
  };
  std::mt19937 random(seed);
  std::vector<std::string> out = {"y"};
  for (int i = 0; i < 24; ++i) out.push_back(pool[random() % pool.size()]);
  out.push_back("bye");
  return out;
}

TEST(PlainAgreement, TheTranscriptHoldsTheScreensLinesInOrderAndTheListingIsTheSame) {
  for (std::uint32_t seed : {1u, 7u, 42u, 1000u, 4294967295u}) {
    SCOPED_TRACE(seed);
    TapedPlatform screen;
    PlainMemoryPlatform plain;
    for (const std::string& reply : replies(seed)) {
      screen.typeLine(reply);
      plain.typeLine(reply);
    }
    int screenStatus = runConversation(screen, seed);
    screen.record();
    int plainStatus = runConversation(plain, seed);
    plain.finish();
    EXPECT_EQ(plainStatus, screenStatus);
    EXPECT_EQ(plain.printerPort().bytes(), screen.printerPort().bytes());

    std::vector<std::string> shown;
    for (const auto& [place, text] : screen.tape) shown.push_back(text);
    // In the transcript each reply follows its prompt "- ", which on the
    // screen the reply is typed over.
    std::vector<std::string> written;
    std::istringstream lines(plain.transcript);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("  - ", 0) == 0) line.erase(2, 2);
      if (line == "  -") line.clear();
      written.push_back(line);
    }
    // An empty reply is a blank row on the screen and a bare prompt here.
    written = withSingleBlanks(written);
    shown = withSingleBlanks(shown);
    EXPECT_GT(written.size(), 40u);
    auto mismatch = std::mismatch(written.begin(), written.end(), shown.begin(), shown.end());
    EXPECT_TRUE(mismatch.first == written.end() && mismatch.second == shown.end())
        << "line " << mismatch.first - written.begin() << ": \""
        << (mismatch.first != written.end() ? *mismatch.first : "(none)") << "\" against \""
        << (mismatch.second != shown.end() ? *mismatch.second : "(none)") << "\"";
    EXPECT_EQ(plain.transcript.back(), '\n');
  }
}

}  // namespace
}  // namespace ponder
