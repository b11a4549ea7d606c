#include "selection/waits.h"

namespace ponder {
namespace {

struct StartingWait {
  int setting;
  int count;
};

// In the order of Wait: GEH GEC GEE RES BRI LON EXC QUE PAS FUT UNC NEG EGO
// feeling FEB PEJ.
// clang-format off
constexpr std::array<StartingWait, kWaitCount> kStartingWaits{{
    {2, 0}, {3, 1}, {3, 1}, {7, 7}, {2, 0}, {2, 0}, {3, 0}, {4, 2},
    {4, 0}, {3, 0}, {2, 0}, {3, 2}, {7, 2}, {4, 0}, {3, 0}, {2, 1},
}};
// clang-format on

}  // namespace

void initFamilyWaits(FamilyWaits& waits) {
  for (std::size_t i = 0; i < kStartingWaits.size(); ++i) {
    waits.waitSetting[i] = kStartingWaits[i].setting;
    waits.waitCount[i] = kStartingWaits[i].count;
  }
}

void restartWait(FamilyWaits& waits, Wait wait) {
  waits.count(wait) = waits.setting(wait);
}

void turnBookkeeping(FamilyWaits& waits) {
  for (int& count : waits.waitCount) --count;
}

}  // namespace ponder
