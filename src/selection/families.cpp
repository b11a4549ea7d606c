#include "selection/families.h"

#include <cstddef>

#include "selection/family_table.h"

namespace ponder {
namespace {

// The banks in the order of question_banks.inc; PEJ has no bank of its own.
// clang-format off
enum class Bank {
  GEH, GEC, GEE, GEO, RES, BRI, LON, EXC, QUE, PAS,
  FUT, UNC, NEG, FEE, FE2, FEB, FEA, FEF, UnusualWord, OnlyAProgram,
};
// clang-format on
constexpr int kBankCount = 20;
constexpr int kBankSize = 7;
constexpr int kOrderLength = 28;

using QuestionBank = std::array<std::string_view, kBankSize>;

constexpr std::array<QuestionBank, kBankCount> kQuestionBanks{{
#include "selection/question_banks.inc"
}};

// The bank each source reads, in the order of Source.
constexpr std::array<Bank, kSourceCount> kSourceBank{
    Bank::GEH, Bank::GEC, Bank::GEE, Bank::GEO, Bank::RES, Bank::BRI,         Bank::LON,
    Bank::EXC, Bank::QUE, Bank::PAS, Bank::FUT, Bank::UNC, Bank::NEG,         Bank::FEE,
    Bank::FE2, Bank::FEB, Bank::FEB, Bank::FEA, Bank::FEF, Bank::UnusualWord, Bank::OnlyAProgram,
};

constexpr std::optional<Source> kNoSource;
constexpr std::optional<Wait> kNoWait;
constexpr std::optional<std::string_view> kUnchanged;

constexpr std::array<FamilyRecord, kFamilyCount> kFamilies{{
#include "selection/family_table.inc"
}};

std::size_t index(Source source) {
  return static_cast<std::size_t>(source);
}

}  // namespace

const FamilyRecord& familyRecord(Family family) {
  return kFamilies[static_cast<std::size_t>(family)];
}

std::string_view familyCode(Family family) {
  return familyRecord(family).code;
}

void initQuestionRotation(QuestionRotation& rotation, Random& random) {
  auto& order = rotation.questionOrder;
  order.fill(0);
  for (int j = 1; j <= kBankSize; ++j) {
    for (;;) {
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
  for (std::size_t j = 1; j <= kBankSize; ++j) {
    order[j + 7] = order[j];
    order[j + 14] = order[j];
    order[j + 21] = order[j];
  }
  // Every source but FE2 starts at a random point in 1..27, drawn in the
  // order of Source; FE2 starts before the first entry.
  for (int s = 0; s < kSourceCount; ++s) {
    const auto source = static_cast<Source>(s);
    rotation.bankPosition[index(source)] =
        source == Source::FE2 ? 0 : random.wholePartOf(kOrderLength - 1) + 1;
  }
}

std::string nextQuestion(QuestionRotation& rotation, Source source) {
  int& position = rotation.bankPosition[index(source)];
  ++position;
  if (position > kOrderLength) position = 1;
  return std::string(bankText(source, rotation.questionOrder[static_cast<std::size_t>(position)]));
}

std::string_view bankText(Source source, int number) {
  const QuestionBank& bank = kQuestionBanks[static_cast<std::size_t>(kSourceBank[index(source)])];
  return bank[static_cast<std::size_t>(number - 1)];
}

}  // namespace ponder
