#pragma once
// Moves numbers between a plain list (the model) and a list of observable numbers (a grid).
#include "PresentationServices/Collections/ObservantCollection.h"
#include "PresentationServices/ViewModels/ObservableDouble.h"

#include <vector>

namespace Lumo::PresentationServices::CollectionManagers {

class INumericItemsManager {
public:
    using Items = Collections::ObservantCollection<ViewModels::ObservableDouble>;
    virtual ~INumericItemsManager() = default;
    // Appends one observable number per value, in order; `items` is not cleared and nothing is
    // normalised.
    virtual void PopulateNumericItems(const std::vector<double>& values, Items& items) = 0;
    // Rewrites `values` from `items`, first bringing every number outside [0, 360) into it (the
    // element is edited, so the grid shows the normalised number).
    virtual void UpdateNumericItems360(Items& items, std::vector<double>& values) = 0;
};

class NumericItemsManager final : public INumericItemsManager {
public:
    void PopulateNumericItems(const std::vector<double>& values, Items& items) override;
    void UpdateNumericItems360(Items& items, std::vector<double>& values) override;

    // Degrees brought into [0, 360): 370 gives 10, -30 gives 330, 360 and -0 give +0, and a tiny
    // negative number whose remainder plus 360 rounds to 360 gives 0. Not-a-number stays so.
    static double Normalize360(double x) noexcept;
};

} // namespace Lumo::PresentationServices::CollectionManagers
