#pragma once
// The bindings of a settings panel, made through the shared binding layer and its descriptors, in the
// order the panels state, and undone together when the panel gets another chart (or none).
//
// - A choice drop-down binds, in this order: IsEnabled (only where the row depends on another
//   setting), ItemsSource, SelectedItem two-way, Text one-way, IsLocked one-way.
// - A record drop-down (natal records, locations) binds the same four, its items following the shared
//   collection as records come and go.
// - The date and time pickers bind their value two-way. A blank or unreadable entry comes to the
//   source as nothing, which the source's plain-typed property refuses: the stored moment stays and
//   the picker shows it again.
// - The body list and the aspect grid bind to the facet behind the chart's editor (Bodies, Aspects, or
//   another body list reached by its own descriptor).
//
// The body list and the aspect grid keep pointers to their facet's rows and commands, so the panel
// keeps the chart's editors alive (KeepAlive) for as long as it is bound to them: the chart may go
// first without leaving the controls with dangling rows.
// UI thread only.
#include "Common/Logging.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/DropdownItems.h"
#include "Controls.Core/SearchableDropdown.h"
#include "Library/INamedItem.h"
#include "PresentationServices/Binding/Binding.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <cstdint>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Core {
class NumericTextBox;
class PositiveIntegerTextBox;
} // namespace Lumo::Controls::Core

namespace Lumo::Controls::Charts::Panels {

using BindingPath = std::vector<PropertyDescriptorPtr>;

// The items a drop-down shows for a choice list of the view model (enumeration items, house-system
// items): one named stand-in per item, made once per item address, so the drop-down compares
// selections by identity and the view model gets its own item back.
template <class TItem>
class ChoiceItems {
public:
    QVariant ItemFor(const TItem* item) {
        if (!item) return {};
        auto& named = m_items[item];
        if (!named) named = std::make_shared<const Named>(item, std::string(item->Name()));
        return Core::DropdownItems::FromNamed(named);
    }
    QVariantList ItemsFor(const std::vector<TItem>* list) {
        QVariantList items;
        if (list)
            for (const auto& item : *list) items.append(ItemFor(&item));
        return items;
    }
    // The view model's item behind a drop-down item; null for anything else.
    static const TItem* ItemOf(const QVariant& value) {
        const auto named = Core::DropdownItems::Named(value);
        const auto* standIn = dynamic_cast<const Named*>(named.get());
        return standIn ? standIn->item : nullptr;
    }

private:
    // Keeps a copy of the name: the drop-down may paint after the chart has gone.
    struct Named final : Library::Interfaces::INamedItem {
        Named(const TItem* i, std::string n) : item(i), name(std::move(n)) {}
        std::string Name() const override { return name; }
        const TItem* item;
        std::string name;
    };
    std::map<const TItem*, std::shared_ptr<const Named>> m_items;
};

class PanelBindings {
public:
    explicit PanelBindings(std::shared_ptr<Logging::ILogger> logger = nullptr);
    ~PanelBindings();
    PanelBindings(const PanelBindings&) = delete;
    PanelBindings& operator=(const PanelBindings&) = delete;

    // The root source of a chart's bindings.
    static QVariant SourceOf(ViewModels::ChartViewModelBase& viewModel);

    // Ends every binding made so far and lets go of what KeepAlive held; the widgets keep what they show.
    void Clear();
    void SetLogger(std::shared_ptr<Logging::ILogger> logger) { m_logger = std::move(logger); }
    void KeepAlive(std::shared_ptr<void> object) { m_keepAlive.push_back(std::move(object)); }
    // What every panel does first when it is given a chart: failures go to the chart's logger, and
    // the chart's body and aspect editors stay alive while the panel is bound to them.
    void BeginChart(ViewModels::ChartViewModelBase& viewModel);
    // Runs `detach` in Clear, before the kept objects are let go (a control lets go of their rows).
    void OnClear(std::function<void()> detach) { m_detach.push_back(std::move(detach)); }

    // --- Rows of every panel -------------------------------------------------------------------
    // The frame rows against ChartViewModelBase. `referencePlaneEnabled`, when given, is an IsEnabled
    // binding of the reference-plane row (the directed kinds).
    void BindFrameRows(const FrameRows& rows, ViewModels::ChartViewModelBase& viewModel,
                       std::optional<BindingPath> referencePlaneEnabled = std::nullopt);
    // The natal-data rows against the NatalMomentFacet that `natalMoment` leads to from the chart.
    void BindNatalDataRows(const NatalDataRows& rows, ViewModels::ChartViewModelBase& viewModel,
                           const BindingPath& natalMoment);
    // A location drop-down against the chart's list, selection and current location.
    void BindLocationRow(Core::Dropdown* dropdown, ViewModels::ChartViewModelBase& viewModel, const BindingPath& locations,
                         const BindingPath& selectedLocation, const BindingPath& location);
    // The body list against the BodySelectionFacet that `facet` leads to.
    void BindBodies(SwissEph::GroupedSelectableBodiesListBox* list, ViewModels::ChartViewModelBase& viewModel,
                    const BindingPath& facet);
    // The aspect grid against the chart's Aspects.
    void BindAspects(SwissEph::NumericDataGrid* grid, ViewModels::ChartViewModelBase& viewModel);

    // --- The pieces ----------------------------------------------------------------------------
    // `isLocked` may be empty where the view has no lock to follow (the settings windows).
    template <class TItem>
    void BindChoice(Core::Dropdown* dropdown, const QVariant& source, const BindingPath& items,
                    const BindingPath& selected, const BindingPath& text, const BindingPath& isLocked,
                    const std::optional<BindingPath>& isEnabled = std::nullopt);
    // TDropdown: Dropdown or SearchableDropdown. The list step yields an ObservableList<shared_ptr<TRecord>>*.
    template <class TRecord, class TDropdown>
    void BindRecords(TDropdown* dropdown, const QVariant& source, const BindingPath& list, const BindingPath& selected,
                     const BindingPath& text, const BindingPath& isLocked);
    // A number box's range, then its Number two-way against a real (NumericTextBox) or a whole number
    // (PositiveIntegerTextBox). A blank or unreadable entry comes to the source as nothing, which a
    // plain-typed property refuses: the stored number stays and the box shows it again.
    void BindNumber(Core::NumericTextBox* box, const QVariant& source, const BindingPath& number, double minValue,
                    double maxValue);
    void BindPositiveInteger(Core::PositiveIntegerTextBox* box, const QVariant& source, const BindingPath& number,
                             std::int32_t minValue, std::int32_t maxValue);
    void BindDate(Core::MaskedDatePicker* picker, const QVariant& source, const BindingPath& date);
    void BindTime(Core::MaskedTimePicker* picker, const QVariant& source, const BindingPath& time);
    // One-way into a widget through `write`.
    PresentationServices::Binding* OneWay(QWidget* target, const QVariant& source, BindingPath path,
                                          std::function<void(const QVariant&)> write);
    // Any target two-way (it must be able to read and watch itself).
    PresentationServices::Binding* TwoWay(PresentationServices::BindingTarget target, const QVariant& source,
                                          BindingPath path);
    // A check box's state two-way against a flag.
    void BindChecked(QAbstractButton* box, const QVariant& source, BindingPath path);
    // One-way into the widget's enabled state (negated when asked).
    void BindEnabled(QWidget* target, const QVariant& source, BindingPath path, bool negate = false);
    template <class TWidget>
    void BindIsLocked(TWidget* target, const QVariant& source, BindingPath path) {
        QPointer<TWidget> guarded = target;
        OneWay(target, source, std::move(path), [guarded](const QVariant& value) {
            if (guarded) guarded->SetIsLocked(value.toBool());
        });
    }

private:
    PresentationServices::Binding* Track(PresentationServices::Binding* binding);
    void TrackObject(QObject* object) { m_objects.emplace_back(object); }
    PresentationServices::BindingOptions Options(PresentationServices::BindingMode mode) const;

    std::shared_ptr<Logging::ILogger> m_logger;
    std::vector<QPointer<QObject>> m_objects;
    std::vector<std::function<void()>> m_detach;
    std::vector<std::shared_ptr<void>> m_keepAlive;
};

} // namespace Lumo::Controls::Charts::Panels

// ---------------------------------------------------------------------------------------------------
// Template members

namespace Lumo::Controls::Charts::Panels {

namespace Detail {
// Follows one shared collection for a widget: runs `changed` after every change of the list it
// follows now. A child of the widget, so it ends with it.
class CollectionFollower final : public QObject {
public:
    explicit CollectionFollower(QObject* parent) : QObject(parent) {}
    std::function<void()> Changed;
    std::function<void()> AfterChange;
    template <class T>
    void Follow(ObservableList<T>* list) {
        m_subscription.reset();
        if (!list) return;
        m_subscription = std::make_shared<EventSubscription<ListChange<T>>>(list->CollectionChanged, [this](const auto&) {
            if (Changed) Changed();
        });
    }

private:
    std::shared_ptr<void> m_subscription;
};
} // namespace Detail

template <class TItem>
void PanelBindings::BindChoice(Core::Dropdown* dropdown, const QVariant& source, const BindingPath& items,
                               const BindingPath& selected, const BindingPath& text, const BindingPath& isLocked,
                               const std::optional<BindingPath>& isEnabled) {
    using PresentationServices::Binding;
    using PresentationServices::BindingMode;
    using PresentationServices::BindingTarget;
    auto choices = std::make_shared<ChoiceItems<TItem>>();
    QPointer<Core::Dropdown> guarded = dropdown;
    if (isEnabled) BindEnabled(dropdown, source, *isEnabled);
    OneWay(dropdown, source, items, [guarded, choices](const QVariant& value) {
        if (guarded) guarded->SetItemsSource(choices->ItemsFor(value.value<const std::vector<TItem>*>()));
    });
    auto options = Options(BindingMode::TwoWay);
    options.ToTarget = [choices](const QVariant& value) { return choices->ItemFor(value.value<const TItem*>()); };
    options.ToSource = [](const QVariant& value) {
        const TItem* item = ChoiceItems<TItem>::ItemOf(value);
        return item ? QVariant::fromValue(item) : QVariant();
    };
    Track(Binding::Bind(
        BindingTarget::Custom(
            dropdown, [guarded](const QVariant& value) { if (guarded) guarded->SetSelectedItem(value); },
            [guarded] { return guarded ? guarded->SelectedItem() : QVariant(); },
            [guarded](QObject* context, std::function<void()> changed) {
                return QObject::connect(guarded.data(), &Core::Dropdown::SelectedItemChanged, context,
                                        [changed](const QVariant&) { changed(); });
            }),
        source, selected, std::move(options)));
    OneWay(dropdown, source, text, [guarded](const QVariant& value) {
        if (guarded) guarded->SetText(value.toString());
    });
    if (!isLocked.empty()) BindIsLocked(dropdown, source, isLocked);
}

template <class TRecord, class TDropdown>
void PanelBindings::BindRecords(TDropdown* dropdown, const QVariant& source, const BindingPath& list,
                                const BindingPath& selected, const BindingPath& text, const BindingPath& isLocked) {
    using PresentationServices::Binding;
    using PresentationServices::BindingMode;
    using PresentationServices::BindingTarget;
    using Records = ObservableList<std::shared_ptr<TRecord>>;
    QPointer<TDropdown> guarded = dropdown;
    auto* follower = new Detail::CollectionFollower(dropdown);
    TrackObject(follower);
    auto fill = [guarded](Records* records) {
        if (!guarded) return;
        QVariantList items;
        if (records)
            for (const auto& record : *records)
                items.append(Core::DropdownItems::FromNamed(Core::NamedItemPtr(record)));
        guarded->SetItemsSource(std::move(items));
    };
    OneWay(dropdown, source, list, [follower, fill](const QVariant& value) {
        auto* records = value.value<Records*>();
        follower->Follow(records);
        follower->Changed = [fill, records, follower] {
            fill(records);
            if (follower->AfterChange) follower->AfterChange();
        };
        fill(records);
    });
    auto options = Options(BindingMode::TwoWay);
    options.ToTarget = [](const QVariant& value) {
        auto record = value.value<std::shared_ptr<TRecord>>();
        return record ? Core::DropdownItems::FromNamed(Core::NamedItemPtr(record)) : QVariant();
    };
    options.ToSource = [](const QVariant& value) {
        auto record = std::const_pointer_cast<TRecord>(
            std::dynamic_pointer_cast<const TRecord>(Core::DropdownItems::Named(value)));
        return record ? QVariant::fromValue(record) : QVariant();
    };
    auto* selection = Track(Binding::Bind(
        BindingTarget::Custom(
            dropdown, [guarded](const QVariant& value) { if (guarded) guarded->SetSelectedItem(value); },
            [guarded] { return guarded ? guarded->SelectedItem() : QVariant(); },
            [guarded](QObject* context, std::function<void()> changed) {
                return QObject::connect(guarded.data(), &TDropdown::SelectedItemChanged, context,
                                        [changed](const QVariant&) { changed(); });
            }),
        source, selected, std::move(options)));
    auto* shownText = OneWay(dropdown, source, text, [guarded](const QVariant& value) {
        if (guarded) guarded->SetText(value.toString());
    });
    // Whether the current record is among the listed ones depends on the list: after a change of the
    // list the selection is read again, then the text, which a cleared selection may have emptied.
    QPointer<Binding> selectionBinding = selection;
    QPointer<Binding> textBinding = shownText;
    follower->AfterChange = [selectionBinding, textBinding] {
        if (selectionBinding) selectionBinding->UpdateTarget();
        if (textBinding) textBinding->UpdateTarget();
    };
    if (!isLocked.empty()) BindIsLocked(dropdown, source, isLocked);
}

} // namespace Lumo::Controls::Charts::Panels
