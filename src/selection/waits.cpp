/*
 * Holds families back for some turns after they are chosen. A constant table supplies the starting
 * values, a restart copies a wait's setting into its count, and turnBookkeeping lowers all counts
 * together. Run initFamilyWaits first: a fresh FamilyWaits is all zeros, so restarts would hold
 * nothing back.
 */
#include "selection/waits.h"

#include <iterator>

#include "platform/enum_table.h"

namespace ponder {
namespace {

struct StartingWait {
  Wait wait;
  int setting;
  // Separate from the setting, so the first wait can differ from later ones: QUE opens after 2
  // turns, but restarts at 4.
  int count;
};

// clang-format off
constexpr StartingWait kStartingWaits[] = {
    {Wait::GEH, 2, 0}, {Wait::GEC, 3, 1}, {Wait::GEE, 3, 1}, {Wait::RES, 7, 7},
    {Wait::BRI, 2, 0}, {Wait::LON, 2, 0}, {Wait::EXC, 3, 0}, {Wait::QUE, 4, 2},
    {Wait::PAS, 4, 0}, {Wait::FUT, 3, 0}, {Wait::UNC, 2, 0}, {Wait::NEG, 3, 2},
    {Wait::EGO, 7, 2}, {Wait::Feeling, 4, 0}, {Wait::FEB, 3, 0}, {Wait::PEJ, 2, 1},
};
// clang-format on
static_assert(followsEnum(kStartingWaits, &StartingWait::wait, kWaitCount),
              "kStartingWaits: one row per enumerator, in its order");

}  // namespace

std::string_view waitName(Wait wait) {
  constexpr std::string_view kNames[] = {"GEH", "GEC",     "GEE", "RES", "BRI", "LON",
                                         "EXC", "QUE",     "PAS", "FUT", "UNC", "NEG",
                                         "EGO", "feeling", "FEB", "PEJ"};
  // Checks only how many names there are; their order must be matched to Wait by hand.
  static_assert(std::size(kNames) == kWaitCount);
  return kNames[static_cast<std::size_t>(wait)];
}

void initFamilyWaits(FamilyWaits& waits) {
  for (const StartingWait& start : kStartingWaits) {
    waits.setting(start.wait) = start.setting;
    waits.count(start.wait) = start.count;
  }
}

void restartWait(FamilyWaits& waits, Wait wait) {
  waits.count(wait) = waits.setting(wait);
}

void turnBookkeeping(FamilyWaits& waits) {
  // There is no floor at 0: an unchosen family's count goes negative, and a restart overwrites it,
  // so idle turns don't shorten the next wait.
  for (int& count : waits.waitCount) --count;
}

}  // namespace ponder
