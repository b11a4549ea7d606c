#pragma once
// The response families, their question banks and the shared question order.

#include <array>
#include <string>
#include <string_view>

#include "platform/random.h"
#include "selection/selection_trace.h"

namespace ponder {

// clang-format off
enum class Family {
  GEH, GEC, GEE, GEO, RES, BRI, LON, EXC, QUE, PAS,
  FUT, UNC, NEG, EGO, FEE, FE2, FEB, PEJ, FEA, FEF,
};
// clang-format on
inline constexpr int kFamilyCount = static_cast<int>(Family::FEF) + 1;

// The three-letter code of `family`, as familyCode holds it.
std::string_view familyCode(Family family);

// A question source: a bank with a position of its own. PEJ reads the FEB bank.
// clang-format off
enum class Source {
  GEH, GEC, GEE, GEO, RES, BRI, LON, EXC, QUE, PAS,
  FUT, UNC, NEG, FEE, FE2, FEB, PEJ, FEA, FEF, UnusualWord, OnlyAProgram,
};
// clang-format on
inline constexpr int kSourceCount = static_cast<int>(Source::OnlyAProgram) + 1;

struct QuestionRotation {
  std::array<int, 29> questionOrder{};           // entries 1..28, each 1..7
  std::array<int, kSourceCount> bankPosition{};  // 0..28 per source
};

// Builds questionOrder from `random`, then draws every starting position in
// the fixed order (FE2 starts at 0).
void initQuestionRotation(QuestionRotation& rotation, Random& random);

// Advances the source's position (29 or more wraps to 1) and returns the text
// the position names; writes down which it was in `trace` when there is one.
std::string nextQuestion(QuestionRotation& rotation, Source source,
                         SelectionTrace* trace = nullptr);

// The source's name: the code of the family that asks from it, or
// "unusual word" and "only a program" for the two banks of the pre-screens.
std::string_view sourceName(Source source);

// Text `number` (1..7) of the bank that `source` reads.
std::string_view bankText(Source source, int number);

}  // namespace ponder
