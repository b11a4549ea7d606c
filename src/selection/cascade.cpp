/*
 * Turns one reply into one response by running an ordered list of tests, the first that holds
 * giving the answer. A reply goes through screenReply first; only when that returns nothing is it
 * tagged into state.tags and passed to the cascade. The step that wins updates the family code,
 * context and waits in SelectionState, and the tests of later replies read these back, so the
 * order of the steps and of the updates is part of the behaviour. A Recorder goes along with the
 * cascade and notes steps and draws without influencing which step wins.
 */
#include "selection/cascade.h"

#include <cstdint>
#include <initializer_list>

#include "analysis/screens.h"
#include "platform/text.h"
#include "selection/family_table.h"
#include "selection/reflections.h"

namespace ponder {
namespace {

// The parts of a condition are 16-bit values joined by bitwise AND: a tag
// test gives its position, a score its value, a comparison -1 or 0.
using Part = std::int16_t;

// True has to be -1, all bits set, so that the AND hands the other part through unchanged. With 1
// instead, a tag at position 4 would give 4 & 1 = 0 and be lost.
constexpr Part truth(bool holds) {
  return holds ? Part{-1} : Part{0};
}

// Position of the first occurrence, counted from 1, or 0 when the tag is absent, so the position
// itself serves as the condition.
Part tag(const TagResult& tags, std::string_view code) {
  return static_cast<Part>(find(tags.tagString, code));
}

// Only the low 16 bits are kept, so a score has to fit in them: 65536 would become 0 and read as
// no score.
Part score(int value) {
  return static_cast<Part>(value);
}

// A wait is over at 0 and stays over below it, so a count that goes on falling while its family is
// idle does no harm.
Part released(const FamilyWaits& waits, Wait wait) {
  return truth(waits.count(wait) <= 0);
}

// Any bit left set counts, whatever the sign: a position of 5 holds as well as a -1.
constexpr bool holds(Part condition) {
  return condition != 0;
}

// Writes down each step and draw when the answer is traced; compiled to
// nothing where `kTraced` is false, and doing nothing without a trace.
template <bool kTraced>
class Recorder {
 public:
  explicit Recorder(SelectionTrace* trace) : trace_(trace) {}

  // Callees such as nextQuestion and reflectSelf take a plain pointer, so the build without
  // recording hands them null, even if the constructor was given a trace.
  SelectionTrace* trace() const {
    if constexpr (kTraced) return trace_;
    return nullptr;
  }

  // Whether the step's `condition` holds; records the step and what it tested.
  bool step(std::string_view family, std::string_view test, Part condition,
            std::initializer_list<TestedValue> values) {
    const bool took = holds(condition);
    if constexpr (kTraced) {
      if (trace_ != nullptr) {
        CascadeStep& step = trace_->steps.emplace_back();
        step.family = family;
        step.test = test;
        // Values beyond the fixed room of a step are dropped from the record; the decision was
        // already made above.
        for (const TestedValue& value : values)
          if (step.valueCount < static_cast<int>(step.values.size()))
            step.values[static_cast<std::size_t>(step.valueCount++)] = value;
        step.took = took;
      }
    }
    return took;
  }

  // Whole part of factor x random, tested against 1.
  Part drawIsOne(Random& random, std::string_view what, int factor) {
    // The number is drawn outside the traced branch, so both builds use up the same random numbers
    // and give the same answers. With factor 3 the value is 0, 1 or 2, so 1 comes up one time in
    // three.
    const int value = random.wholePartOf(factor);
    if constexpr (kTraced) {
      if (trace_ != nullptr) trace_->draws.push_back({what, factor, value});
    }
    return truth(value == 1);
  }

  void answeredBy(std::string_view how) {
    if constexpr (kTraced) {
      if (trace_ != nullptr) trace_->answeredBy = how;
    }
  }

 private:
  SelectionTrace* trace_;
};

// The common action of a chosen step, up to the response: code, context, wait.
void choose(SelectionState& state, Family family) {
  // A family without a context or a wait in its record leaves the present one alone. The response
  // is made afterwards, so these changes stand whichever form it takes.
  const FamilyRecord& record = familyRecord(family);
  state.familyCode.assign(record.code);
  if (record.contextLeft) state.contextCode.assign(*record.contextLeft);
  if (record.wait) restartWait(state.waits, *record.wait);
}

template <bool kTraced>
std::string ask(SelectionState& state, Source source, Recorder<kTraced>& recorder) {
  recorder.answeredBy("question");
  return nextQuestion(state.rotation, source, recorder.trace());
}

// The family must have a source, since the optional is dereferenced unchecked. EGO has none and
// therefore calls choose and reflectSelf itself.
template <bool kTraced>
std::string answer(SelectionState& state, Family family, Recorder<kTraced>& recorder) {
  choose(state, family);
  return ask(state, *familyRecord(family).source, recorder);
}

// FEF restarts the feeling and FEB waits from their settings as they were,
// then lets each setting grow by one up to 8 and 9.
void restartWithGrowth(FamilyWaits& waits) {
  // The count takes the setting before it grows: a setting of 5 gives a wait of 5 now and 6 the
  // next time. At 8 the feeling setting stays put.
  waits.count(Wait::Feeling) = waits.setting(Wait::Feeling);
  // The count equals the old setting here, so this limit works like the one tested on the FEB
  // setting below.
  if (waits.count(Wait::Feeling) < 8) ++waits.setting(Wait::Feeling);
  waits.count(Wait::FEB) = waits.setting(Wait::FEB);
  if (waits.setting(Wait::FEB) < 9) ++waits.setting(Wait::FEB);
}

// Zero sends a negative reply back as its own tail; the parts may cancel.
int negDecision(const ReplyRecord& reply, const TagResult& tags) {
  // The sum mixes -1 flags with positions counted from 1. Three negations in a reply that starts
  // with "I " give -1 + 1 = 0 if nothing else matches, so the reply is echoed; with fewer
  // negations, and none at position 1, the sum is 1 and a question is asked.
  return (tags.negCount >= 3 ? -1 : 0) + (tags.negPosition == 1 ? -1 : 0) +
         find(reply.reply, "I ") + find(reply.replyUpper, " AM ") + find(reply.replyUpper, " ME ") +
         find(reply.reply, ". ");
}

// A step taken by a tag whose family's wait has run out.
template <bool kTraced>
bool tagStep(Recorder<kTraced>& recorder, const TagResult& tags, const FamilyWaits& waits,
             std::string_view code, Wait wait, std::string_view test) {
  // The AND yields the position or 0: a tag at 5 gives 5 & -1 = 5 once the wait is over, and 5 & 0
  // = 0 while it runs.
  const Part at = tag(tags, code);
  return recorder.step(code, test, at & released(waits, wait),
                       {{"tag at", at}, {"wait", waits.count(wait)}});
}

template <bool kTraced>
std::string cascade(SelectionState& state, const ReplyRecord& reply, const TagResult& tags,
                    Random& random, Recorder<kTraced>& recorder) {
  FamilyWaits& waits = state.waits;
  // A reference, not a copy: choose can change it, so each context test must be read before choose
  // runs. Every path returns after choosing, so no later step sees the new context.
  const std::string& context = state.contextCode;

  {
    // No wait is tested here, so a reply that trails off gets GEH even while that family's wait is
    // running.
    const Part at = tag(tags, "CON");
    if (recorder.step("GEH", "the reply trails off (CON-)", at, {{"tag at", at}}))
      return answer(state, Family::GEH, recorder);
  }
  {
    const Part after = truth(context == "FE");
    if (recorder.step("FEF", "a feeling described right after a request for one (context FE)",
                      after & score(tags.describedScore),
                      {{"context FE", after}, {"described score", tags.describedScore}})) {
      // The record of FEF names no wait, so restartWithGrowth sets the two feeling waits in its
      // place.
      choose(state, Family::FEF);
      restartWithGrowth(waits);
      return ask(state, Source::FEF, recorder);
    }
  }

  if (tagStep(recorder, tags, waits, "EXC", Wait::EXC, "an exclamation (EXC-), its wait over"))
    return answer(state, Family::EXC, recorder);
  if (tagStep(recorder, tags, waits, "QUE", Wait::QUE, "a question (QUE-), its wait over"))
    return answer(state, Family::QUE, recorder);
  if (tagStep(recorder, tags, waits, "PAS", Wait::PAS, "words of the past (PAS-), its wait over"))
    return answer(state, Family::PAS, recorder);
  if (tagStep(recorder, tags, waits, "FUT", Wait::FUT, "words of the future (FUT-), its wait over"))
    return answer(state, Family::FUT, recorder);
  if (tagStep(recorder, tags, waits, "UNC", Wait::UNC,
              "words of uncertainty (UNC-), its wait over"))
    return answer(state, Family::UNC, recorder);

  if (tagStep(recorder, tags, waits, "NEG", Wait::NEG, "a negation (NEG-), its wait over")) {
    // Chosen before the decision, so the echo and the question both leave the code, context and
    // wait of NEG behind.
    choose(state, Family::NEG);
    const int decision = negDecision(reply, tags);
    // Unlike the other steps, a failure here does not pass the turn on: the negation has already
    // taken it, and the echo answers.
    if (recorder.step("NEG", "a question rather than the reply's own tail (checks not 0)",
                      truth(decision != 0), {{"checks", decision}}))
      return ask(state, Source::NEG, recorder);
    recorder.answeredBy("negation echo");
    return echoNegation(reply, tags);
  }

  if (tagStep(recorder, tags, waits, "EGO", Wait::EGO,
              "a first-person word (EGO-), its wait over")) {
    choose(state, Family::EGO);
    // Only a first label: when traced, reflectSelf replaces it with the form it settles on.
    recorder.answeredBy("self-reflection");
    return reflectSelf(reply, state.reflectionForm, random, recorder.trace());
  }

  {
    const Part after = truth(context == "FM");
    if (recorder.step("FEA", "a good feeling right after a feeling answer (context FM)",
                      after & score(tags.goodScore),
                      {{"context FM", after}, {"good score", tags.goodScore}}))
      return answer(state, Family::FEA, recorder);
  }
  {
    // Must stay ahead of FEE, which tests the same score and wait without the word count and would
    // otherwise take every reply meant for FE2.
    const Part several = truth(tags.goodWordCount > 1);
    if (recorder.step("FE2", "several good words, the feeling wait over",
                      score(tags.goodScore) & several & released(waits, Wait::Feeling),
                      {{"good score", tags.goodScore},
                       {"good words", tags.goodWordCount},
                       {"wait", waits.count(Wait::Feeling)}}))
      return answer(state, Family::FE2, recorder);
  }
  if (recorder.step("FEE", "a good feeling, the feeling wait over",
                    score(tags.goodScore) & released(waits, Wait::Feeling),
                    {{"good score", tags.goodScore}, {"wait", waits.count(Wait::Feeling)}}))
    return answer(state, Family::FEE, recorder);
  if (recorder.step("FEB", "a bad feeling, its wait over",
                    score(tags.badScore) & released(waits, Wait::FEB),
                    {{"bad score", tags.badScore}, {"wait", waits.count(Wait::FEB)}}))
    return answer(state, Family::FEB, recorder);
  if (tagStep(recorder, tags, waits, "PEJ", Wait::PEJ, "a pejorative (PEJ-), its wait over"))
    return answer(state, Family::PEJ, recorder);
  if (tagStep(recorder, tags, waits, "BRI", Wait::BRI, "a reply of one word (BRI-), its wait over"))
    return answer(state, Family::BRI, recorder);
  if (tagStep(recorder, tags, waits, "LON", Wait::LON, "a long reply (LON-), its wait over"))
    return answer(state, Family::LON, recorder);

  // The general families: the draw comes first and is made whenever the step
  // is reached, then the context test, then the wait.
  {
    const Part draw = recorder.drawIsOne(random, "GEH", 3);
    // OB is found at position 2 of "-OB" and fails; a context that is not found gives 0 and fits.
    const Part fits = truth(find("-OB", context) <= 1);
    if (recorder.step(
            "GEH", "a draw of 1 in 3, context not OB, its wait over",
            draw & fits & released(waits, Wait::GEH),
            {{"draw is 1", draw}, {"context fits", fits}, {"wait", waits.count(Wait::GEH)}}))
      return answer(state, Family::GEH, recorder);
  }
  {
    const Part draw = recorder.drawIsOne(random, "GEC", 4);
    // E, S and OB stand at positions 2, 4 and 6, all above 1, while C or FE is not found and gives
    // 0.
    const Part fits = truth(find("-E-S-OB", context) <= 1);
    if (recorder.step(
            "GEC", "a draw of 1 in 4, context not E, S or OB, its wait over",
            draw & fits & released(waits, Wait::GEC),
            {{"draw is 1", draw}, {"context fits", fits}, {"wait", waits.count(Wait::GEC)}}))
      return answer(state, Family::GEC, recorder);
  }
  {
    const Part draw = recorder.drawIsOne(random, "GEE", 4);
    const Part fits = truth(context != "C");
    if (recorder.step(
            "GEE", "a draw of 1 in 4, context not C, its wait over",
            draw & fits & released(waits, Wait::GEE),
            {{"draw is 1", draw}, {"context fits", fits}, {"wait", waits.count(Wait::GEE)}}))
      return answer(state, Family::GEE, recorder);
  }

  {
    const Part none = truth(tags.tagString.empty());
    if (recorder.step("RES", "no tags at all, its wait over", none & released(waits, Wait::RES),
                      {{"no tags", none}, {"wait", waits.count(Wait::RES)}}))
      return answer(state, Family::RES, recorder);
  }
  // Called for the record alone, its result unused. GEO has no condition, so the cascade cannot
  // end without a response.
  recorder.step("GEO", "no other step took the turn", truth(true), {});
  return answer(state, Family::GEO, recorder);
}

template <bool kTraced>
Answer answerWith(SelectionState& state, const ReplyRecord& reply, Random& random,
                  SelectionTrace* trace) {
  Recorder<kTraced> recorder(trace);
  Answer answer;
  if (std::optional<std::string> screened = screenReply(state, reply, recorder.trace())) {
    answer.response = std::move(*screened);
  } else {
    SelectionTrace* traced = recorder.trace();
    tagReply(reply, state.tags, traced != nullptr ? &traced->tagReasons : nullptr);
    answer.response = cascade(state, reply, state.tags, random, recorder);
    answer.tagged = true;
  }
  // Runs after the answer on both paths, so a wait restarted by this very reply already loses one
  // turn here, and a screened reply uses up a turn as well.
  turnBookkeeping(state.waits);
  return answer;
}

}  // namespace

// Without a trace the answer takes the build that records nothing. Where
// every answer is traced (the page, for its Why? view) that build would never
// run, and PONDER_EVERY_ANSWER_TRACED leaves it out of the program: the
// recording build, given no trace, answers the same.
Answer answerReply(SelectionState& state, const ReplyRecord& reply, Random& random) {
#ifndef PONDER_EVERY_ANSWER_TRACED
  if (state.trace == nullptr) return answerWith<false>(state, reply, random, nullptr);
#endif
  return answerWith<true>(state, reply, random, state.trace);
}

// Ignores state.trace even when it is set.
Answer answerReplyUntraced(SelectionState& state, const ReplyRecord& reply, Random& random) {
  return answerWith<false>(state, reply, random, nullptr);
}

// Runs the cascade alone: the caller supplies the tags, and the waits are not counted down here.
std::string selectResponse(SelectionState& state, const ReplyRecord& reply, const TagResult& tags,
                           Random& random) {
  Recorder<true> recorder(state.trace);
  return cascade(state, reply, tags, random, recorder);
}

std::optional<std::string> screenReply(SelectionState& state, const ReplyRecord& reply,
                                       SelectionTrace* trace) {
  const PreScreen screen = classifyReply(reply);
  if (trace != nullptr) {
    trace->screen = screen;
    if (screen != PreScreen::None) trace->answeredBy = "a pre-screen's question";
  }
  switch (screen) {
    case PreScreen::None:
      return std::nullopt;
    case PreScreen::EmptyReply:
      // The same choice of GEH that the cascade makes, context left alone.
      state.familyCode = std::string(familyCode(Family::GEH));
      restartWait(state.waits, Wait::GEH);
      return nextQuestion(state.rotation, Source::GEH, trace);
    // Both kinds of odd word share one source and its position. This case and the next leave the
    // family code, context and waits untouched.
    case PreScreen::NoVowel:
    case PreScreen::TripleCharacter:
      return nextQuestion(state.rotation, Source::UnusualWord, trace);
    case PreScreen::LeadingYou:
      return nextQuestion(state.rotation, Source::OnlyAProgram, trace);
  }
  return std::nullopt;
}

}  // namespace ponder
