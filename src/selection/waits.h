#pragma once
// Family waits: a family with a wait may answer only while its count is at
// most 0; choosing it restarts the count, and every answered turn counts down.

#include <array>
#include <string_view>

namespace ponder {

// clang-format off
enum class Wait { GEH, GEC, GEE, RES, BRI, LON, EXC, QUE, PAS, FUT, UNC, NEG, EGO, Feeling, FEB, PEJ };
// clang-format on
inline constexpr int kWaitCount = static_cast<int>(Wait::PEJ) + 1;

struct FamilyWaits {
  std::array<int, kWaitCount> waitCount{};
  std::array<int, kWaitCount> waitSetting{};

  int& count(Wait wait) { return waitCount[static_cast<std::size_t>(wait)]; }
  int& setting(Wait wait) { return waitSetting[static_cast<std::size_t>(wait)]; }
  int count(Wait wait) const { return waitCount[static_cast<std::size_t>(wait)]; }
  int setting(Wait wait) const { return waitSetting[static_cast<std::size_t>(wait)]; }
};

// The wait's name: the code of its family, "feeling" for the wait FEE and
// FE2 share.
std::string_view waitName(Wait wait);

// Every setting and count to its starting value.
void initFamilyWaits(FamilyWaits& waits);

// The count of `wait` back to its setting.
void restartWait(FamilyWaits& waits, Wait wait);

// One answered turn: every count down by one.
void turnBookkeeping(FamilyWaits& waits);

}  // namespace ponder
