#pragma once
// The fixed record of each response family: what it asks from, which wait
// keeps it back and the context code it leaves.

#include <optional>
#include <string_view>

#include "selection/families.h"
#include "selection/waits.h"

namespace ponder {

struct FamilyRecord {
  Family family;
  std::string_view code;
  std::optional<Source> source;                 // none for EGO, which reflects the reply
  std::optional<Wait> wait;                     // none for GEO, FEA and FEF
  std::optional<std::string_view> contextLeft;  // none: contextCode stays as it was
};

const FamilyRecord& familyRecord(Family family);

}  // namespace ponder
