// The trace of a conversation: what each record says against what the
// conversation showed, the reasons it names for a reply, and that tracing
// changes nothing the user sees or the listing holds.

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "conversation/conversation_fixture.h"

namespace ponder {
namespace {

class RecordSink : public TraceSink {
 public:
  std::vector<std::string> records;
  void writeRecord(std::string_view record) override { records.emplace_back(record); }
};

// A conversation as ConversationRun types it, traced into `sink`.
int runTraced(ConversationRun& run, TraceSink* sink) {
  try {
    Conversation conversation(run.platform, run.options, sink);
    conversation.run();
    return 0;
  } catch (const ProgramExit& exit) {
    return exit.status();
  }
}

// The text value of `key` in a record: the first match, "" when absent or null.
std::string field(const std::string& record, const std::string& key) {
  std::smatch match;
  if (std::regex_search(record, match, std::regex("\"" + key + "\":\"((?:[^\"\\\\]|\\\\.)*)\"")))
    return match[1];
  return "";
}

// The family that answered: the record's own, which the diagnostic follows.
std::string answeringFamily(const std::string& record) {
  std::smatch match;
  if (std::regex_search(record, match, std::regex("\"family\":\"([A-Z0-9]+)\",\"diagnostic\"")))
    return match[1];
  return "";
}

// The family of the cascade step that took the turn, "" when none did.
std::string takingStep(const std::string& record) {
  std::smatch match;
  if (std::regex_search(
          record, match,
          std::regex("\\{\"family\":\"([A-Z0-9]+)\",\"test\":\"[^\"]*\",\"values\":\\{[^}]*\\},"
                     "\"took\":true\\}")))
    return match[1];
  return "";
}

// Replies of every kind: sentences that meet each family, pre-screens,
// command words and the listing's yes first; a farewell last.
std::vector<std::string> replies(std::uint32_t seed) {
  const std::vector<std::string> pool = {
      "I keep thinking about the sea",
      "I am not sure I can go back",
      "",
      "You never listen to me",
      "My mother worries about me",
      "Tomorrow will be better, maybe",
      "hmm",
      "faster",
      "It was awful!",
      "such a bright and cheerful morning",
      "I feel calm, almost content",
      "that fool at the bank",
      "nobody ever calls me back",
      "Why do you ask?",
      "I was happy and I felt good yesterday",
      "well...",
      "no",
  };
  std::mt19937 random(seed);
  std::vector<std::string> out = {"y", "diags on"};
  for (int i = 0; i < 30; ++i) out.push_back(pool[random() % pool.size()]);
  out.push_back("bye");
  return out;
}

constexpr std::uint32_t kSeeds[] = {1u, 7u, 42u, 1000u, 4294967295u};

TEST(Trace, EachRecordAgreesWithTheDiagnosticLineOnFamilyAndTags) {
  for (std::uint32_t seed : kSeeds) {
    SCOPED_TRACE(seed);
    ConversationRun run;
    run.options.seed = seed;
    // The opening reply comes after the listing's yes; "diags on" is the first turn.
    std::vector<std::string> typed = replies(seed);
    typed.insert(typed.begin() + 1, "hello");
    for (const std::string& reply : typed) run.platform.typeLine(reply);
    RecordSink sink;
    runTraced(run, &sink);

    // The diagnostic lines the listing holds, in order: 43 blanks, then the
    // family and the tags.
    std::vector<std::string> shown;
    const std::string& listing = run.listing();
    const std::string lead = "\r\n" + std::string(43, ' ');
    for (std::size_t at = listing.find(lead); at != std::string::npos;
         at = listing.find(lead, at + 1)) {
      const std::size_t start = at + lead.size();
      shown.push_back(listing.substr(start, listing.find('\r', start) - start));
    }
    std::vector<std::string> traced;
    for (const std::string& record : sink.records) {
      const std::string kind = field(record, "kind");
      if (kind != "answer" && kind != "screen") continue;
      const std::string diagnostic = field(record, "diagnostic");
      traced.push_back(diagnostic);
      if (kind == "answer") {
        EXPECT_EQ(diagnostic, answeringFamily(record) + " " + field(record, "tags")) << record;
        // The family that answered is the one whose step took the turn.
        EXPECT_EQ(takingStep(record), answeringFamily(record)) << record;
      }
    }
    // Close-down's lines follow, with diagnostic lines of their own.
    EXPECT_GT(traced.size(), 10u);
    ASSERT_GE(shown.size(), traced.size());
    shown.resize(traced.size());
    EXPECT_EQ(traced, shown);
    // A record for each reply read, numbered from 1, up to the one that
    // ended the conversation.
    for (std::size_t r = 0; r < sink.records.size(); ++r)
      EXPECT_EQ(sink.records[r].rfind("{\"record\":" + std::to_string(r + 1) + ",", 0), 0u);
    const std::string last = field(sink.records.back(), "kind");
    EXPECT_TRUE(last == "farewell" || last == "ended at the continue prompt") << last;
  }
}

TEST(Trace, ChangesNothingOnTheScreenOrInTheListing) {
  for (std::uint32_t seed : kSeeds) {
    SCOPED_TRACE(seed);
    ConversationRun plain, traced;
    plain.options.seed = traced.options.seed = seed;
    for (const std::string& reply : replies(seed)) {
      plain.platform.typeLine(reply);
      traced.platform.typeLine(reply);
    }
    RecordSink sink;
    EXPECT_EQ(runTraced(plain, nullptr), runTraced(traced, &sink));
    EXPECT_FALSE(sink.records.empty());
    EXPECT_EQ(traced.screens, plain.screens);
    EXPECT_EQ(traced.listing(), plain.listing());
    EXPECT_EQ(traced.platform.now(), plain.platform.now());
  }
}

// The record of `reply` typed as the third counted turn, when every
// family's first wait is over.
std::string recordOf(const std::string& reply) {
  ConversationRun run;
  run.type({"n", "hello", "so it goes", "so it goes"});
  run.platform.typeLine(reply);
  run.type({"bye"});
  RecordSink sink;
  runTraced(run, &sink);
  return sink.records.size() > 3 ? sink.records[3] : "";
}

TEST(Trace, NamesTheWordsThatRaisedEachTagAndTheStepThatTookTheTurn) {
  struct Row {
    const char* reply;
    const char* kind;
    const char* mustName;  // a part of the record, as written
    const char* step;      // the family whose step took the turn; "" when no step ran
  } rows[] = {
      {"It was awful", "answer",
       R"({"tag":"PAS-","tagged":true,"reason":"words of the past","words":[{"list":"phrase","index":0,"entry":" WAS ","at":4,"length":3}]})",
       "PAS"},
      {"nobody ever calls me back", "answer",
       R"({"list":"negation","index":9,"entry":"NOBODY","at":1,"length":6})", "NEG"},
      {"that fool at the bank", "answer",
       R"({"list":"bad feeling","index":108,"entry":" FOOL","at":6,"length":4})", "FEB"},
      {"the twit at the bank", "answer",
       R"({"list":"pejorative","index":23,"entry":" TWIT ","at":5,"length":4})", "FEB"},
      {"I hate the rain", "answer",
       R"({"list":"bad feeling","index":124,"entry":" HATE","at":3,"length":4})", "EGO"},
      {"perhaps", "answer", R"({"list":"phrase","index":0,"entry":"PERHAPS","at":1,"length":7})",
       "UNC"},
      {"Is it always so?", "answer", R"({"list":"end","index":0,"entry":"?","at":16,"length":1})",
       "QUE"},
      {"nobody wants nothing", "answer",
       R"({"tag":"NEG-","tagged":false,"reason":"an even number of negation words cancels out")",
       ""},
      {"I think so", "answer", R"("swaps":[{"from":" I ","to":"you"}])", "EGO"},
      {"you are a machine", "screen", R"("screen":{"reason":"the reply begins with YOU","at":0})",
       ""},
      {"grrr", "screen",
       R"x("screen":{"reason":"the reply has no vowel (A, E, I, O, U or Y)","at":0})x", ""},
      {"diags on", "command", R"("command":"DIAGS ON")", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    const std::string record = recordOf(row.reply);
    EXPECT_EQ(field(record, "kind"), row.kind) << record;
    EXPECT_NE(record.find(row.mustName), std::string::npos) << record;
    if (*row.step != '\0') {
      EXPECT_EQ(takingStep(record), row.step) << record;
    }
  }
}

TEST(Trace, TellsTheQuestionTheWaitsAndThePauses) {
  ConversationRun run;
  run.options.timeBase = 1500;
  run.type({"n", "hello", "It was awful", "bye"});
  RecordSink sink;
  runTraced(run, &sink);
  ASSERT_EQ(sink.records.size(), 3u);
  const std::string& record = sink.records[1];
  // PAS answered from its bank and now waits its setting, 4, less the
  // turn's count-down.
  EXPECT_NE(record.find(R"("question":{"source":"PAS","position":)"), std::string::npos) << record;
  EXPECT_NE(record.find(R"(,"of":7})"), std::string::npos);
  EXPECT_NE(record.find(R"("after":{"GEH":-1,)"), std::string::npos) << record;
  EXPECT_NE(record.find(R"("PAS":3,)"), std::string::npos) << record;
  // Half a unit after the thinking pause: 750 steps of 1/3000 s.
  EXPECT_NE(record.find(R"({"what":"half unit","steps":750,"units":0.5,"seconds":0.25})"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find(R"({"what":"display","steps":)"), std::string::npos);
  EXPECT_EQ(field(sink.records[2], "kind"), "farewell");
}

}  // namespace
}  // namespace ponder
