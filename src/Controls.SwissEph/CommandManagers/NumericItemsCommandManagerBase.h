#pragma once
// Which numbers the add and delete commands of a number list accept.
#include "PresentationServices/Collections/ObservantCollection.h"
#include "PresentationServices/ViewModels/ObservableDouble.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::SwissEph::CommandManagers {

class NumericItemsCommandManagerBase {
public:
    using Element = std::shared_ptr<PresentationServices::ViewModels::ObservableDouble>;
    using Items = PresentationServices::Collections::ObservantCollection<PresentationServices::ViewModels::ObservableDouble>;
    // The highlighted numbers of a grid; none when the view passes nothing.
    using ElementList = std::optional<std::vector<Element>>;

    virtual ~NumericItemsCommandManagerBase() = default;

    // Refused while locked, for an invalid number and for a number already in the list (exactly).
    bool CanExecuteAddItemCmd(double value) const;
    // Appends the number at the end: no sorting, no normalising.
    void ExecuteAddItemCmd(double value);
    bool CanExecuteDeleteItemCmd(const ElementList& list) const;
    void ExecuteDeleteItemCmd(const ElementList& list);

protected:
    NumericItemsCommandManagerBase(std::function<bool()> isLocked, Items& items)
        : m_isLocked(std::move(isLocked)), m_items(items) {}
    virtual bool IsValueValid(double value) const = 0;

private:
    std::function<bool()> m_isLocked;
    Items& m_items;
};

// Zodiac degrees: 0 up to, not including, 360.
class ZodiacDegreesCommandManager final : public NumericItemsCommandManagerBase {
public:
    ZodiacDegreesCommandManager(std::function<bool()> isLocked, Items& items)
        : NumericItemsCommandManagerBase(std::move(isLocked), items) {}

protected:
    bool IsValueValid(double value) const override { return value >= 0.0 && value < 360.0; }
};

// Arcs: any positive number.
class ArcsCommandManager final : public NumericItemsCommandManagerBase {
public:
    ArcsCommandManager(std::function<bool()> isLocked, Items& items)
        : NumericItemsCommandManagerBase(std::move(isLocked), items) {}

protected:
    bool IsValueValid(double value) const override { return value > 0.0; }
};

} // namespace Lumo::Controls::SwissEph::CommandManagers
