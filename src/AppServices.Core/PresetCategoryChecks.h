#pragma once
#include <cstdint>
#include <vector>

namespace Lumo::AppServices::Core::PresetCategoryChecks {

// Refuses an empty category list ("At least one category is required.") and repeated categories
// ("The categories must be distinct."), both as argument errors naming "categoryIds".
void Validate(const std::vector<std::int32_t>& categoryIds);

} // namespace Lumo::AppServices::Core::PresetCategoryChecks
