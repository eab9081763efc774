/*
 * Guards the category lists given to PresetCategoryBaselines and PresetCategoryFanOut by throwing
 * from within their constructors.
 */
#include "AppServices.Core/PresetCategoryChecks.h"

#include "Common/Exceptions.h"

#include <set>

namespace Lumo::AppServices::Core::PresetCategoryChecks {

void Validate(const std::vector<std::int32_t>& categoryIds) {
    if (categoryIds.empty()) throw ArgumentException("At least one category is required.", "categoryIds");
    // The set drops repeats, so 3, 5, 3 shrinks to two entries and is refused.
    std::set<std::int32_t> seen(categoryIds.begin(), categoryIds.end());
    if (seen.size() != categoryIds.size()) throw ArgumentException("The categories must be distinct.", "categoryIds");
}

} // namespace Lumo::AppServices::Core::PresetCategoryChecks
