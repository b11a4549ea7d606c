#include "selection/cascade.h"

#include <cstdint>

#include "analysis/screens.h"
#include "platform/text.h"
#include "selection/family_table.h"
#include "selection/reflections.h"

namespace ponder {
namespace {

// The parts of a condition are 16-bit values joined by bitwise AND: a tag
// test gives its position, a score its value, a comparison -1 or 0.
using Part = std::int16_t;

constexpr Part truth(bool holds) {
  return holds ? Part{-1} : Part{0};
}

Part tag(const TagResult& tags, std::string_view code) {
  return static_cast<Part>(find(tags.tagString, code));
}

Part score(int value) {
  return static_cast<Part>(value);
}

Part released(const FamilyWaits& waits, Wait wait) {
  return truth(waits.count(wait) <= 0);
}

// Whole part of factor x random, tested against 1.
Part drawIsOne(Random& random, int factor) {
  return truth(random.wholePartOf(factor) == 1);
}

constexpr bool holds(Part condition) {
  return condition != 0;
}

// The common action of a chosen step, up to the response: code, context, wait.
void choose(SelectionState& state, Family family) {
  const FamilyRecord& record = familyRecord(family);
  state.familyCode.assign(record.code);
  if (record.contextLeft) state.contextCode.assign(*record.contextLeft);
  if (record.wait) restartWait(state.waits, *record.wait);
}

std::string answer(SelectionState& state, Family family) {
  choose(state, family);
  return nextQuestion(state.rotation, *familyRecord(family).source);
}

// FEF restarts the feeling and FEB waits from their settings as they were,
// then lets each setting grow by one up to 8 and 9.
void restartWithGrowth(FamilyWaits& waits) {
  waits.count(Wait::Feeling) = waits.setting(Wait::Feeling);
  if (waits.count(Wait::Feeling) < 8) ++waits.setting(Wait::Feeling);
  waits.count(Wait::FEB) = waits.setting(Wait::FEB);
  if (waits.setting(Wait::FEB) < 9) ++waits.setting(Wait::FEB);
}

// Zero sends a negative reply back as its own tail; the parts may cancel.
int negDecision(const ReplyRecord& reply, const TagResult& tags) {
  return (tags.negCount >= 3 ? -1 : 0) + (tags.negPosition == 1 ? -1 : 0) +
         find(reply.reply, "I ") + find(reply.replyUpper, " AM ") + find(reply.replyUpper, " ME ") +
         find(reply.reply, ". ");
}

std::string cascade(SelectionState& state, const ReplyRecord& reply, const TagResult& tags,
                    Random& random) {
  FamilyWaits& waits = state.waits;
  const std::string& context = state.contextCode;

  if (holds(tag(tags, "CON"))) return answer(state, Family::GEH);

  if (holds(truth(context == "FE") & score(tags.describedScore))) {
    choose(state, Family::FEF);
    restartWithGrowth(waits);
    return nextQuestion(state.rotation, Source::FEF);
  }

  if (holds(tag(tags, "EXC") & released(waits, Wait::EXC))) return answer(state, Family::EXC);
  if (holds(tag(tags, "QUE") & released(waits, Wait::QUE))) return answer(state, Family::QUE);
  if (holds(tag(tags, "PAS") & released(waits, Wait::PAS))) return answer(state, Family::PAS);
  if (holds(tag(tags, "FUT") & released(waits, Wait::FUT))) return answer(state, Family::FUT);
  if (holds(tag(tags, "UNC") & released(waits, Wait::UNC))) return answer(state, Family::UNC);

  if (holds(tag(tags, "NEG") & released(waits, Wait::NEG))) {
    choose(state, Family::NEG);
    if (negDecision(reply, tags) != 0) return nextQuestion(state.rotation, Source::NEG);
    return echoNegation(reply, tags);
  }

  if (holds(tag(tags, "EGO") & released(waits, Wait::EGO))) {
    choose(state, Family::EGO);
    return reflectSelf(reply, state.reflectionForm, random);
  }

  if (holds(truth(context == "FM") & score(tags.goodScore))) return answer(state, Family::FEA);
  if (holds(score(tags.goodScore) & truth(tags.goodWordCount > 1) & released(waits, Wait::Feeling)))
    return answer(state, Family::FE2);
  if (holds(score(tags.goodScore) & released(waits, Wait::Feeling)))
    return answer(state, Family::FEE);
  if (holds(score(tags.badScore) & released(waits, Wait::FEB))) return answer(state, Family::FEB);
  if (holds(tag(tags, "PEJ") & released(waits, Wait::PEJ))) return answer(state, Family::PEJ);
  if (holds(tag(tags, "BRI") & released(waits, Wait::BRI))) return answer(state, Family::BRI);
  if (holds(tag(tags, "LON") & released(waits, Wait::LON))) return answer(state, Family::LON);

  // The general families: the draw comes first and is made whenever the step
  // is reached, then the context test, then the wait.
  {
    const Part draw = drawIsOne(random, 3);
    const Part fits = truth(find("-OB", context) <= 1);
    if (holds(draw & fits & released(waits, Wait::GEH))) return answer(state, Family::GEH);
  }
  {
    const Part draw = drawIsOne(random, 4);
    const Part fits = truth(find("-E-S-OB", context) <= 1);
    if (holds(draw & fits & released(waits, Wait::GEC))) return answer(state, Family::GEC);
  }
  {
    const Part draw = drawIsOne(random, 4);
    const Part fits = truth(context != "C");
    if (holds(draw & fits & released(waits, Wait::GEE))) return answer(state, Family::GEE);
  }

  if (holds(truth(tags.tagString.empty()) & released(waits, Wait::RES)))
    return answer(state, Family::RES);
  return answer(state, Family::GEO);
}

}  // namespace

Answer answerReply(SelectionState& state, const ReplyRecord& reply, Random& random) {
  Answer answer;
  if (std::optional<std::string> screened = screenReply(state, reply)) {
    answer.response = std::move(*screened);
  } else {
    tagReply(reply, state.tags);
    answer.response = selectResponse(state, reply, state.tags, random);
    answer.tagged = true;
  }
  turnBookkeeping(state.waits);
  return answer;
}

std::string selectResponse(SelectionState& state, const ReplyRecord& reply, const TagResult& tags,
                           Random& random) {
  return cascade(state, reply, tags, random);
}

std::optional<std::string> screenReply(SelectionState& state, const ReplyRecord& reply) {
  switch (classifyReply(reply)) {
    case PreScreen::None:
      return std::nullopt;
    case PreScreen::EmptyReply:
      // The same choice of GEH that the cascade makes, context left alone.
      state.familyCode = std::string(familyCode(Family::GEH));
      restartWait(state.waits, Wait::GEH);
      return nextQuestion(state.rotation, Source::GEH);
    case PreScreen::NoVowel:
    case PreScreen::TripleCharacter:
      return nextQuestion(state.rotation, Source::UnusualWord);
    case PreScreen::LeadingYou:
      return nextQuestion(state.rotation, Source::OnlyAProgram);
  }
  return std::nullopt;
}

}  // namespace ponder
