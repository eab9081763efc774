/*
 * Wraps plain numbers in observable ones and reads them back as angles, editing out-of-range
 * elements on the way.
 */
#include "PresentationServices/CollectionManagers/NumericItemsManager.h"

#include <cmath>
#include <memory>

namespace Lumo::PresentationServices::CollectionManagers {

void NumericItemsManager::PopulateNumericItems(const std::vector<double>& values, Items& items) {
    for (double value : values) items.Add(std::make_shared<ViewModels::ObservableDouble>(value));
}

void NumericItemsManager::UpdateNumericItems360(Items& items, std::vector<double>& values) {
    values.clear();
    // A snapshot: normalising an element raises a reset of `items`, which a subscriber may answer.
    const auto elements = items.ToVector();
    for (const auto& element : elements) {
        if (!element) continue;
        const double value = element->Value();
        // NaN fails both comparisons, so it is copied to the list without an edit.
        if (value < 0.0 || value >= 360.0) element->SetValue(Normalize360(value));
        values.push_back(element->Value());
    }
}

double NumericItemsManager::Normalize360(double x) noexcept {
    if (std::isnan(x)) return x;
    double r = std::fmod(x, 360.0);
    // fmod keeps the sign of x: -750 leaves -30, which becomes 330.
    if (r < 0.0) r += 360.0;
    // Negative zero equals 0.0 too, so it leaves here as positive zero.
    if (r == 360.0 || r == 0.0) return 0.0;
    return r;
}

} // namespace Lumo::PresentationServices::CollectionManagers
