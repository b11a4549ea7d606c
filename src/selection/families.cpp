#include "selection/families.h"

#include <cstddef>

#include "platform/enum_table.h"
#include "selection/family_table.h"

namespace ponder {
namespace {

// The question banks; PEJ has no bank of its own.
// clang-format off
enum class Bank {
  GEH, GEC, GEE, GEO, RES, BRI, LON, EXC, QUE, PAS,
  FUT, UNC, NEG, FEE, FE2, FEB, FEA, FEF, UnusualWord, OnlyAProgram,
};
// clang-format on
constexpr int kBankCount = static_cast<int>(Bank::OnlyAProgram) + 1;
constexpr int kBankSize = 7;
// Four runs of the seven question numbers. It must stay a multiple of kBankSize, or the cycle
// would break where the position wraps.
constexpr int kOrderLength = 28;

struct QuestionBank {
  Bank bank;
  std::array<std::string_view, kBankSize> texts;
};

constexpr QuestionBank kQuestionBanks[] = {
#include "selection/question_banks.inc"
};
// bankText uses the enumerator's value as the row number, so a row out of place would silently
// give another bank's texts.
static_assert(followsEnum(kQuestionBanks, &QuestionBank::bank, kBankCount),
              "kQuestionBanks: one row per enumerator, in its order");

// No question is empty, so a bank short of a text, which the array would fill
// with an empty one, stops the build.
constexpr bool everyBankFull() {
  for (const QuestionBank& bank : kQuestionBanks)
    for (std::string_view text : bank.texts)
      if (text.empty()) return false;
  return true;
}
static_assert(everyBankFull(), "a question bank is short of a text");

// The bank each source reads.
struct SourceBank {
  Source source;
  Bank bank;
};

// PEJ reads the FEB bank but is a source of its own, so the two share texts while their positions
// advance separately.
constexpr SourceBank kSourceBanks[] = {
    {Source::GEH, Bank::GEH},
    {Source::GEC, Bank::GEC},
    {Source::GEE, Bank::GEE},
    {Source::GEO, Bank::GEO},
    {Source::RES, Bank::RES},
    {Source::BRI, Bank::BRI},
    {Source::LON, Bank::LON},
    {Source::EXC, Bank::EXC},
    {Source::QUE, Bank::QUE},
    {Source::PAS, Bank::PAS},
    {Source::FUT, Bank::FUT},
    {Source::UNC, Bank::UNC},
    {Source::NEG, Bank::NEG},
    {Source::FEE, Bank::FEE},
    {Source::FE2, Bank::FE2},
    {Source::FEB, Bank::FEB},
    {Source::PEJ, Bank::FEB},
    {Source::FEA, Bank::FEA},
    {Source::FEF, Bank::FEF},
    {Source::UnusualWord, Bank::UnusualWord},
    {Source::OnlyAProgram, Bank::OnlyAProgram},
};
static_assert(followsEnum(kSourceBanks, &SourceBank::source, kSourceCount),
              "kSourceBanks: one row per enumerator, in its order");

constexpr std::optional<Source> kNoSource;
constexpr std::optional<Wait> kNoWait;
constexpr std::optional<std::string_view> kUnchanged;

constexpr FamilyRecord kFamilies[] = {
#include "selection/family_table.inc"
};
static_assert(followsEnum(kFamilies, &FamilyRecord::family, kFamilyCount),
              "kFamilies: one row per enumerator, in its order");

std::size_t index(Source source) {
  return static_cast<std::size_t>(source);
}

}  // namespace

// The reference points into a constant table and stays valid for the whole run.
const FamilyRecord& familyRecord(Family family) {
  return kFamilies[static_cast<std::size_t>(family)];
}

std::string_view familyCode(Family family) {
  return familyRecord(family).code;
}

void initQuestionRotation(QuestionRotation& rotation, Random& random) {
  auto& order = rotation.questionOrder;
  // Slot 0 keeps its 0 and is never read as a question number, since positions count from 1.
  order.fill(0);
  for (int j = 1; j <= kBankSize; ++j) {
    for (;;) {
      // Draws a number from 1 to 7 and draws again while an earlier slot holds it. With 3 and 5
      // placed, another 5 is rejected and a 2 goes into slot 3. The amount of random numbers used
      // therefore varies.
      const int candidate = random.wholePartOf(kBankSize) + 1;
      bool placed = false;
      for (int k = 1; k < j; ++k)
        placed = placed || order[static_cast<std::size_t>(k)] == candidate;
      if (!placed) {
        order[static_cast<std::size_t>(j)] = candidate;
        break;
      }
    }
  }
  // Repeats the first seven slots three times, so slot 3 also fills slots 10, 17 and 24.
  for (std::size_t j = 1; j <= kBankSize; ++j) {
    order[j + 7] = order[j];
    order[j + 14] = order[j];
    order[j + 21] = order[j];
  }
  // Every source but FE2 starts at a random point in 1..27, drawn in the
  // order of Source; FE2 starts before the first entry.
  for (int s = 0; s < kSourceCount; ++s) {
    const auto source = static_cast<Source>(s);
    // nextQuestion steps before it reads, so a start of 27 first gives slot 28 and the 0 of FE2
    // first gives slot 1. No random number is drawn for FE2.
    rotation.bankPosition[index(source)] =
        source == Source::FE2 ? 0 : random.wholePartOf(kOrderLength - 1) + 1;
  }
}

std::string nextQuestion(QuestionRotation& rotation, Source source, SelectionTrace* trace) {
  int& position = rotation.bankPosition[index(source)];
  ++position;
  if (position > kOrderLength) position = 1;
  const int number = rotation.questionOrder[static_cast<std::size_t>(position)];
  if (trace != nullptr)
    trace->questions.push_back({sourceName(source), position, number, kBankSize});
  return std::string(bankText(source, number));
}

std::string_view sourceName(Source source) {
  switch (source) {
    case Source::UnusualWord:
      return "unusual word";
    case Source::OnlyAProgram:
      return "only a program";
    default:
      break;
  }
  // The other sources are named and ordered as the families up to NEG, then
  // as those after EGO, which has no source.
  const int s = static_cast<int>(source);
  const int family = s <= static_cast<int>(Source::NEG) ? s : s + 1;
  return familyCode(static_cast<Family>(family));
}

// number must be from 1 to 7, as it becomes an array index after subtracting one, with no check.
std::string_view bankText(Source source, int number) {
  const Bank bank = kSourceBanks[index(source)].bank;
  return kQuestionBanks[static_cast<std::size_t>(bank)].texts[static_cast<std::size_t>(number - 1)];
}

}  // namespace ponder
