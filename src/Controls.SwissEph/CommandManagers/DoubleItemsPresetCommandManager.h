/*
 * Captures a list of doubles as a preset and merges a preset back into the live list. Capturing
 * sorts the values and hands them to the factory given at construction. Applying builds a separate
 * work list from the preset first and the current elements second, then swaps it into the shared
 * collection. Both directions use one ordering that also places not-a-number, so sorting stays
 * well defined.
 */
#pragma once
// What the preset commands of a number list capture and apply. Applying merges: the list becomes
// the sorted union of its numbers and the preset's.
#include "AppServices.Core/PresetCommandManagerBase.h"
#include "Controls.Contracts/Interfaces/INumericPreset.h"
#include "Controls.SwissEph/DialogOwner.h"
#include "PresentationServices/Collections/ObservantCollection.h"
#include "PresentationServices/ViewModels/ObservableDouble.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Lumo::Controls::SwissEph::CommandManagers {

// Shows an information box modal to `owner` without waiting for it to close. The shell's message
// dialog service stands behind it; the facets only need this one call of it.
using ShowInfoMessage = std::function<void(const QString& title, const QString& message, QWidget* owner)>;

// T needs both bases: the command base works with presets in general, while ApplyPreset reads the
// numbers through the numeric interface.
template <class T>
    requires std::derived_from<T, Contracts::Interfaces::IPreset> &&
             std::derived_from<T, Contracts::Interfaces::INumericPreset<double>>
class DoubleItemsPresetCommandManager final : public AppServices::Core::PresetCommandManagerBase<T> {
public:
    using Base = AppServices::Core::PresetCommandManagerBase<T>;
    using PresetPtr = typename Base::PresetPtr;
    using Element = std::shared_ptr<PresentationServices::ViewModels::ObservableDouble>;
    using Items = PresentationServices::Collections::ObservantCollection<PresentationServices::ViewModels::ObservableDouble>;
    using PresetFactory = std::function<PresetPtr(const std::string& name, const std::vector<double>& values)>;

    // `items` is kept by reference and must outlive this object. The lock test, message function
    // and normaliser may be empty; the factory may not.
    DoubleItemsPresetCommandManager(std::shared_ptr<Contracts::Interfaces::IPresetManager<T>> presetManager,
                                    std::shared_ptr<Contracts::Interfaces::INameEntryDialogService> nameEntryDialogService,
                                    std::function<bool()> isLocked, Items& items, ShowInfoMessage showInfo,
                                    PresetFactory presetFactory, std::function<double(double)> normalize,
                                    std::optional<std::int32_t> categoryId)
        : Base(std::move(presetManager), std::move(nameEntryDialogService)), m_isLocked(std::move(isLocked)),
          m_items(items), m_showInfo(std::move(showInfo)), m_presetFactory(std::move(presetFactory)),
          m_normalize(std::move(normalize)), m_categoryId(categoryId) {
        // The parameter has been moved from by now, so the member is tested.
        if (!m_presetFactory) throw ArgumentNullException("Value cannot be null.", "presetFactory");
    }

    // Skips null elements and compares with SameValue instead of ==, so that class decides which
    // numbers count as duplicates.
    static bool ContainsValue(const std::vector<Element>& list, double value) {
        return std::any_of(list.begin(), list.end(), [value](const Element& e) {
            return e && PresentationServices::ViewModels::ObservableDouble::SameValue(e->Value(), value);
        });
    }

    static constexpr const char* IncompatibleTitle = "Incompatible Preset";
    static constexpr const char* IncompatibleMessage =
        "The selected preset was created using an earlier application version that is not compatible with this "
        "version. Please replace or delete the preset.";

protected:
    // An empty lock function counts as unlocked.
    bool IsLocked() const override { return m_isLocked && m_isLocked(); }
    std::optional<std::int32_t> DefaultCategoryId() const override { return m_categoryId; }

    // Null elements are left out and duplicates are kept.
    PresetPtr CapturePreset(const std::string& name) override {
        std::vector<double> values;
        for (const auto& element : m_items)
            if (element) values.push_back(element->Value());
        std::sort(values.begin(), values.end(), LessNaNFirst);
        return m_presetFactory(name, values);
    }

    // With 30 and 10 in the list and 20 and 10 in the preset, the work list grows as 20, 10, 30
    // and is sorted to 10, 20, 30. The element for 10 is then the preset's new object, because the
    // preset's numbers go in first.
    void ApplyPreset(const PresetPtr& preset) override {
        std::vector<Element> work;
        try {
            const std::vector<double>& numbers = static_cast<const Contracts::Interfaces::INumericPreset<double>&>(*preset).Items();
            for (double number : numbers) {
                // Normalised before the duplicate test, so two stored numbers that normalise to
                // the same value give one element.
                if (m_normalize) number = m_normalize(number);
                if (!ContainsValue(work, number))
                    work.push_back(std::make_shared<PresentationServices::ViewModels::ObservableDouble>(number));
            }
        } catch (...) {
            // A preset stored by an earlier version whose numbers cannot be read: say so, and keep
            // what was read and what the list holds.
            if (m_showInfo)
                m_showInfo(QString::fromLatin1(IncompatibleTitle), QString::fromLatin1(IncompatibleMessage),
                           DialogOwner::MainWindow());
        }
        // The list's own elements are reused as the same objects, without normalising; a duplicate
        // among them is dropped here too.
        for (const auto& element : m_items)
            if (element && !ContainsValue(work, element->Value())) work.push_back(element);
        // The work list holds no null, so the comparison may dereference both sides.
        std::stable_sort(work.begin(), work.end(),
                         [](const Element& a, const Element& b) { return LessNaNFirst(a->Value(), b->Value()); });
        // The work list shares ownership of the elements, so those kept survive the clearing.
        m_items.Clear();
        for (auto& element : work) m_items.Add(element);
    }

private:
    // Ascending, with not-a-number before every number.
    static bool LessNaNFirst(double a, double b) {
        // Two not-a-numbers compare as equivalent, since neither is less. A plain < would break
        // the strict weak ordering that the standard sorts require.
        if (std::isnan(a)) return !std::isnan(b);
        if (std::isnan(b)) return false;
        return a < b;
    }

    std::function<bool()> m_isLocked;
    Items& m_items;
    ShowInfoMessage m_showInfo;
    PresetFactory m_presetFactory;
    std::function<double(double)> m_normalize;
    std::optional<std::int32_t> m_categoryId;
};

} // namespace Lumo::Controls::SwissEph::CommandManagers
