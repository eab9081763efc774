/*
 * Connects the inputs of a settings panel to the properties of a chart view model and undoes those
 * connections as one set. A row function extends the caller's descriptor path with Join, wraps its
 * widget in a BindingTarget of write, read and watch callbacks, and passes both to Binding::Bind;
 * Track then records the result for Clear. BeginChart has to run before the rows are bound,
 * because a binding copies the logger when it is made. Callbacks that touch a widget hold it
 * through a QPointer, so a write that comes after the widget has gone does nothing.
 */
#include "Controls.Charts.Panels/PanelBindings.h"

#include "Controls.Charts.Panels/ChartListEditors.h"
#include "Controls.Charts.ViewModels/NatalMomentFacet.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "Controls.Core/SearchableDropdown.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/NatalRecord.h"

namespace Lumo::Controls::Charts::Panels {

using PresentationServices::Binding;
using PresentationServices::BindingMode;
using PresentationServices::BindingOptions;
using PresentationServices::BindingTarget;
using SwissEph::ViewModels::BodySelectionFacet;
using ViewModels::ChartViewModelBase;
using ViewModels::NatalMomentFacet;
using AspectsFacet = AspectListEditor::FacetType;

namespace {
// Takes the path by value, so the caller's prefix stays as it was and can be extended again for
// the next input. For example, {Aspects} joined with {Items} gives the two-step path {Aspects,
// Items}.
BindingPath Join(BindingPath path, std::initializer_list<PropertyDescriptorPtr> more) {
    path.insert(path.end(), more);
    return path;
}
// Built on the first call rather than at program start, so it does not depend on the
// initialisation order of other source files. The rows share this one path; OneWay takes its path
// by value and so works on a copy.
const BindingPath& IsLockedPath() {
    static const BindingPath path{ChartViewModelBase::IsLockedProperty()};
    return path;
}
} // namespace

PanelBindings::PanelBindings(std::shared_ptr<Logging::ILogger> logger) : m_logger(std::move(logger)) {}

// The explicit Clear matters: members are destroyed in reverse order, so m_keepAlive would
// otherwise let go of the rows first, the detach actions would not run, and the bindings, held by
// QPointer, would not be deleted.
PanelBindings::~PanelBindings() { Clear(); }

// The cast fixes the stored type as QObject*, whatever kind of chart is passed. The variant holds
// a plain pointer and does not own the view model.
QVariant PanelBindings::SourceOf(ChartViewModelBase& viewModel) {
    return QVariant::fromValue(static_cast<QObject*>(&viewModel));
}

// Does not end earlier bindings. When charts are switched, Clear has to come first, or the editors
// of the previous chart stay in m_keepAlive beside the new ones.
void PanelBindings::BeginChart(ViewModels::ChartViewModelBase& viewModel) {
    // Set before any row is bound: Options copies m_logger into a binding's options, so a later
    // SetLogger does not reach bindings already made.
    SetLogger(viewModel.Logger());
    KeepAlive(viewModel.Bodies());
    KeepAlive(viewModel.Aspects());
}

// May be called repeatedly or with nothing bound: the lists are then empty and the loops do
// nothing. The logger is kept.
void PanelBindings::Clear() {
    // Bindings and collection followers go first, so that no late update can hand a control the
    // very pointers that the detach actions below take away. An object already destroyed elsewhere
    // reads as null here, and deleting null does nothing.
    for (auto& object : m_objects) delete object.data();
    m_objects.clear();
    // The actions are moved to a local list before they run, so one that registers another through
    // OnClear does not change the list being walked.
    auto detach = std::move(m_detach);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_detach.clear();
    for (auto& action : detach) action();
    // Last, because the controls hold plain pointers to rows and commands; the detach actions must
    // have dropped these before their owners may be destroyed.
    m_keepAlive.clear();
}

BindingOptions PanelBindings::Options(BindingMode mode) const {
    BindingOptions options;
    options.Mode = mode;
    options.Logger = m_logger;
    return options;
}

// Stores a QPointer and returns the same binding, so a caller can still use it, as BindRecords
// does to refresh the selection and text after a list change.
Binding* PanelBindings::Track(Binding* binding) {
    TrackObject(binding);
    return binding;
}

// The target gets a write callback but no read or watch, so an edit made in the widget does not
// travel back to the source along this binding.
Binding* PanelBindings::OneWay(QWidget* target, const QVariant& source, BindingPath path,
                               std::function<void(const QVariant&)> write) {
    return Track(Binding::Bind(BindingTarget::Custom(target, std::move(write)), source, std::move(path),
                               Options(BindingMode::OneWay)));
}

Binding* PanelBindings::TwoWay(BindingTarget target, const QVariant& source, BindingPath path) {
    return Track(Binding::Bind(std::move(target), source, std::move(path), Options(BindingMode::TwoWay)));
}

// Relies on toggled, which Qt emits for a change made in code as well as for a click, so
// setChecked elsewhere in the program also reaches the source.
void PanelBindings::BindChecked(QAbstractButton* box, const QVariant& source, BindingPath path) {
    TwoWay(BindingTarget::Property(box, "checked", SIGNAL(toggled(bool))), source, std::move(path));
}

void PanelBindings::BindEnabled(QWidget* target, const QVariant& source, BindingPath path, bool negate) {
    QPointer<QWidget> guarded = target;
    OneWay(target, source, std::move(path), [guarded, negate](const QVariant& value) {
        // Comparing with `negate` flips the flag when asked: true with negate gives true != true,
        // so the widget is disabled. An invalid value reads as false, which disables the widget
        // without negate and enables it with negate.
        if (guarded) guarded->setEnabled(value.toBool() != negate);
    });
}

// ---------------------------------------------------------------------------------------------------
// Frame, natal-data and location rows

void PanelBindings::BindFrameRows(const FrameRows& rows, ChartViewModelBase& viewModel,
                                  std::optional<BindingPath> referencePlaneEnabled) {
    using Vm = ChartViewModelBase;
    // One source serves every row below; the rows differ in their item type and in their paths for
    // the list, selection, shown name and enabled state.
    const QVariant source = SourceOf(viewModel);
    BindChoice<Vm::Item<SwissEphemeris::ZodiacSystem>>(rows.Zodiac, source, {Vm::ZodiacSystemItemsProperty()},
                                                       {Vm::SelectedZodiacSystemItemProperty()},
                                                       {Vm::ZodiacSystemNameProperty()}, IsLockedPath());
    BindChoice<Vm::Item<SwissEphemeris::CoordinateOrigin>>(rows.CoordinateOrigin, source, {Vm::CoordinateOriginItemsProperty()},
                                                           {Vm::SelectedCoordinateOriginItemProperty()},
                                                           {Vm::CoordinateOriginNameProperty()}, IsLockedPath());
    // With no `referencePlaneEnabled`, BindChoice makes no enabled binding and leaves this row's
    // enabled state alone.
    BindChoice<Vm::Item<SwissEphemeris::ReferencePlane>>(rows.ReferencePlane, source, {Vm::ReferencePlaneItemsProperty()},
                                                         {Vm::SelectedReferencePlaneItemProperty()},
                                                         {Vm::ReferencePlaneNameProperty()}, IsLockedPath(),
                                                         referencePlaneEnabled);
    BindChoice<Vm::Item<ChartContracts::ChartOrientation>>(rows.Orientation, source, {Vm::OrientationItemsProperty()},
                                                           {Vm::SelectedOrientationItemProperty()},
                                                           {Vm::OrientationNameProperty()}, IsLockedPath(),
                                                           BindingPath{Vm::IsOrientationEnabledProperty()});
    BindChoice<ViewModels::HouseSystemItem>(rows.HouseSystem, source, {Vm::HouseSystemItemsProperty()},
                                            {Vm::SelectedHouseSystemItemProperty()}, {Vm::HouseSystemNameProperty()},
                                            IsLockedPath(), BindingPath{Vm::IsHouseSystemEnabledProperty()});
    // This row is optional: a null pointer means the panel has none. The rows above are passed on
    // without such a check, so they must exist.
    if (rows.ParallelAspects)
        BindChoice<Vm::Item<ChartContracts::ParallelAspectDisplay>>(
            rows.ParallelAspects, source, {Vm::ParallelAspectDisplayItemsProperty()},
            {Vm::SelectedParallelAspectDisplayItemProperty()}, {Vm::ParallelAspectDisplayNameProperty()}, IsLockedPath());
}

// `natalMoment` is a prefix, so the same code serves a facet at whatever depth in the chart. With
// a one-step prefix, the record's text path has three steps: the facet, its record, the record's
// name.
void PanelBindings::BindNatalDataRows(const NatalDataRows& rows, ChartViewModelBase& viewModel,
                                      const BindingPath& natalMoment) {
    const QVariant source = SourceOf(viewModel);
    // The text follows the current record's name on a path of its own, apart from the selection,
    // so a name can still be shown when the current record is not among the listed ones.
    BindRecords<SwissEphemeris::NatalRecord>(
        rows.Record, source, Join(natalMoment, {NatalMomentFacet::NatalRecordsProperty()}),
        Join(natalMoment, {NatalMomentFacet::SelectedNatalRecordProperty()}),
        Join(natalMoment, {NatalMomentFacet::NatalRecordProperty(), SwissEphemeris::NatalRecord::NameProperty()}),
        IsLockedPath());
    BindIsLocked(rows.Date, source, IsLockedPath());
    BindDate(rows.Date, source, Join(natalMoment, {NatalMomentFacet::NatalDateProperty()}));
    // The time picker is disabled, not locked, while the chart is locked.
    BindEnabled(rows.Time, source, IsLockedPath(), /*negate*/ true);
    BindTime(rows.Time, source, Join(natalMoment, {NatalMomentFacet::NatalTimeProperty()}));
}

// Takes three separate paths because the list, the selected entry and the current location are
// distinct properties. Only the last is extended, to reach the name shown as text.
void PanelBindings::BindLocationRow(Core::Dropdown* dropdown, ChartViewModelBase& viewModel, const BindingPath& locations,
                                    const BindingPath& selectedLocation, const BindingPath& location) {
    BindRecords<SwissEphemeris::Location>(dropdown, SourceOf(viewModel), locations, selectedLocation,
                                          Join(location, {SwissEphemeris::Location::NameProperty()}), IsLockedPath());
}

// ---------------------------------------------------------------------------------------------------
// Numbers, date and time

void PanelBindings::BindNumber(Core::NumericTextBox* box, const QVariant& source, const BindingPath& number,
                               double minValue, double maxValue) {
    // The range first, so the box coerces from the first value it shows.
    box->SetMinValue(minValue);
    box->SetMaxValue(maxValue);
    QPointer<Core::NumericTextBox> guarded = box;
    auto write = [guarded](const QVariant& value) {
        if (guarded) guarded->SetNumber(value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt);
    };
    auto read = [guarded]() -> QVariant {
        if (!guarded || !guarded->Number()) return {};
        return QVariant(*guarded->Number());
    };
    // The connection ends when `context` is destroyed. `changed` takes no argument, so the number
    // carried by the signal is dropped and the value has to be fetched through `read`.
    auto watch = [guarded](QObject* context, std::function<void()> changed) {
        return QObject::connect(guarded.data(), &Core::NumericTextBox::NumberChanged, context,
                                [changed](const std::optional<double>&) { changed(); });
    };
    Track(Binding::Bind(BindingTarget::Custom(box, write, read, watch), source, number, Options(BindingMode::TwoWay)));
}

void PanelBindings::BindPositiveInteger(Core::PositiveIntegerTextBox* box, const QVariant& source,
                                        const BindingPath& number, std::int32_t minValue, std::int32_t maxValue) {
    // As in BindNumber, the range is in place before the binding writes its first number.
    box->SetMinValue(minValue);
    box->SetMaxValue(maxValue);
    QPointer<Core::PositiveIntegerTextBox> guarded = box;
    auto write = [guarded](const QVariant& value) {
        if (guarded)
            guarded->SetNumber(value.isValid() ? std::optional<std::int32_t>(value.toInt()) : std::nullopt);
    };
    auto read = [guarded]() -> QVariant {
        if (!guarded || !guarded->Number()) return {};
        // The type is spelled out so that the variant holds exactly a 32-bit integer, the type
        // this binding also writes to the box.
        return QVariant::fromValue<std::int32_t>(*guarded->Number());
    };
    auto watch = [guarded](QObject* context, std::function<void()> changed) {
        return QObject::connect(guarded.data(), &Core::PositiveIntegerTextBox::NumberChanged, context,
                                [changed](const std::optional<std::int32_t>&) { changed(); });
    };
    Track(Binding::Bind(BindingTarget::Custom(box, write, read, watch), source, number, Options(BindingMode::TwoWay)));
}

void PanelBindings::BindDate(Core::MaskedDatePicker* picker, const QVariant& source, const BindingPath& date) {
    QPointer<Core::MaskedDatePicker> guarded = picker;
    auto write = [guarded](const QVariant& value) {
        if (!guarded) return;
        // The stored type must match exactly. An invalid variant, or one of another type, empties
        // the picker instead of being converted into a default date.
        if (value.metaType() != QMetaType::fromType<SwissEphemeris::WallClockDateTime>()) {
            guarded->SetDateTime(std::nullopt);
            return;
        }
        const auto date = value.value<SwissEphemeris::WallClockDateTime>();
        // Only year, month and day go to the picker. A source value of 5 March 1990, 14:30 is
        // shown as 5 March 1990 at midnight, and `read` later returns just 1990, 3, 5.
        guarded->SetDateTime(Core::MaskedDatePicker::AtMidnight(QDate(date.Year(), date.Month(), date.Day())));
    };
    // A picker without a date hands over nothing, which the natal date refuses.
    auto read = [guarded]() -> QVariant {
        if (!guarded || !guarded->DateTime()) return {};
        const QDate day = guarded->DateTime()->date();
        return QVariant::fromValue(SwissEphemeris::WallClockDateTime(day.year(), day.month(), day.day()));
    };
    auto watch = [guarded](QObject* context, std::function<void()> changed) {
        return QObject::connect(guarded.data(), &Core::MaskedDatePicker::DateTimeChanged, context,
                                [changed](const std::optional<QDateTime>&) { changed(); });
    };
    Track(Binding::Bind(BindingTarget::Custom(picker, write, read, watch), source, date, Options(BindingMode::TwoWay)));
}

void PanelBindings::BindTime(Core::MaskedTimePicker* picker, const QVariant& source, const BindingPath& time) {
    using TimeOfDay = NatalMomentFacet::TimeOfDay;
    // A 64-bit factor, so the multiplication in `read` is done in 64 bits; a day has up to
    // 86,399,999 milliseconds, which leaves little room in a 32-bit product.
    constexpr std::int64_t ticksPerMillisecond = SwissEphemeris::WallClockDateTime::TicksPerMillisecond;
    QPointer<Core::MaskedTimePicker> guarded = picker;
    auto write = [guarded](const QVariant& value) {
        if (!guarded) return;
        if (!value.isValid()) {
            guarded->SetSelectedTime(std::nullopt);
            return;
        }
        const auto ticks = value.value<TimeOfDay>().count();
        // The division drops any part below a millisecond, so a time read back from the picker can
        // be slightly smaller than the stored one. For 06:30 the result is 23,400,000
        // milliseconds; values within one day fit an int, and QTime is invalid outside that range.
        guarded->SetSelectedTime(QTime::fromMSecsSinceStartOfDay(static_cast<int>(ticks / ticksPerMillisecond)));
    };
    auto read = [guarded]() -> QVariant {
        // The isValid check keeps a null QTime from being read as midnight, since its milliseconds
        // since the start of the day are 0.
        if (!guarded || !guarded->SelectedTime() || !guarded->SelectedTime()->isValid()) return {};
        return QVariant::fromValue(TimeOfDay(guarded->SelectedTime()->msecsSinceStartOfDay() * ticksPerMillisecond));
    };
    auto watch = [guarded](QObject* context, std::function<void()> changed) {
        return QObject::connect(guarded.data(), &Core::MaskedTimePicker::SelectedTimeChanged, context,
                                [changed](const std::optional<QTime>&) { changed(); });
    };
    Track(Binding::Bind(BindingTarget::Custom(picker, write, read, watch), source, time, Options(BindingMode::TwoWay)));
}

// ---------------------------------------------------------------------------------------------------
// Bodies and aspects

void PanelBindings::BindBodies(SwissEph::GroupedSelectableBodiesListBox* list, ChartViewModelBase& viewModel,
                               const BindingPath& facet) {
    using List = SwissEph::GroupedSelectableBodiesListBox;
    using Command = ICommand<List::RowList>;
    const QVariant source = SourceOf(viewModel);
    QPointer<List> guarded = list;
    // Undoes by hand what deleting the bindings does not: the list would keep the last rows,
    // commands and preset source it was given. The guard covers a list destroyed before the panel
    // is cleared.
    OnClear([guarded] {
        if (!guarded) return;
        guarded->SetItemsSource(nullptr);
        guarded->SetSelectBodiesCmd(nullptr);
        guarded->SetDeselectBodiesCmd(nullptr);
        guarded->SetClearAllBodiesCmd(nullptr);
        guarded->SetPresetCommands(nullptr);
        guarded->SetPresetItemsSource(nullptr);
    });
    // If the variant holds no pointer of this type, value() returns null and the list loses its
    // rows. The same holds for the command bindings below.
    OneWay(list, source, Join(facet, {BodySelectionFacet::ItemsProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetItemsSource(value.value<BodySelectionFacet::Rows*>());
    });
    BindIsLocked(list, source, IsLockedPath());
    OneWay(list, source, Join(facet, {BodySelectionFacet::SelectCmdProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetSelectBodiesCmd(value.value<Command*>());
    });
    OneWay(list, source, Join(facet, {BodySelectionFacet::DeselectCmdProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetDeselectBodiesCmd(value.value<Command*>());
    });
    OneWay(list, source, Join(facet, {BodySelectionFacet::ClearAllCmdProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetClearAllBodiesCmd(value.value<Command*>());
    });
    // The list reads its presets each time its menu opens: it gets the latest list the binding saw.
    auto presets = std::make_shared<List::PresetList>();
    // The getter and the binding below share ownership of `presets`, so the getter stays usable
    // even once the binding has been deleted.
    list->SetPresetItemsSource([presets] { return *presets; });
    OneWay(list, source, Join(facet, {BodySelectionFacet::PresetsProperty()}), [presets](const QVariant& value) {
        // The shared list is refilled in place. Pointing to a new list here would leave the getter
        // above returning the old one. A value of another type yields an empty vector and so an
        // empty preset list.
        presets->clear();
        for (const auto& preset : value.value<std::vector<std::shared_ptr<BodySelectionFacet::Preset>>>())
            presets->push_back(preset);
    });
    OneWay(list, source, Join(facet, {BodySelectionFacet::PresetCommandsProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetPresetCommands(value.value<Contracts::Interfaces::IPresetCommands*>());
    });
}

void PanelBindings::BindAspects(SwissEph::NumericDataGrid* grid, ChartViewModelBase& viewModel) {
    using Grid = SwissEph::NumericDataGrid;
    const QVariant source = SourceOf(viewModel);
    // Fixed to the chart's own Aspects, unlike BindBodies, whose caller chooses the facet.
    const BindingPath facet{ChartViewModelBase::AspectsProperty()};
    QPointer<Grid> guarded = grid;
    // Runs after the bindings are deleted and before the aspect editor is released, so the grid
    // drops its pointers while the rows and commands still exist.
    OnClear([guarded] {
        if (!guarded) return;
        guarded->SetItemsSource(nullptr);
        guarded->SetAddItemCmd(nullptr);
        guarded->SetDeleteItemsCmd(nullptr);
        guarded->SetPresetCommands(nullptr);
        guarded->SetPresetItemsSource({});
    });
    OneWay(grid, source, Join(facet, {AspectsFacet::ItemsProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetItemsSource(value.value<AspectsFacet::ItemCollection*>());
    });
    // A value that holds no element becomes a default-constructed Element, which is then what the
    // grid is told to select.
    auto write = [guarded](const QVariant& value) {
        if (guarded) guarded->SetSelectedItem(value.value<Grid::Element>());
    };
    auto read = [guarded]() -> QVariant { return guarded ? QVariant::fromValue(guarded->SelectedItem()) : QVariant(); };
    auto watch = [guarded](QObject* context, std::function<void()> changed) {
        return QObject::connect(guarded.data(), &Grid::SelectedItemChanged, context, [changed] { changed(); });
    };
    // The only two-way binding of the grid: picking a row updates the facet's SelectedItem, and a
    // change there moves the grid's selection. It is bound after the rows that the selection
    // refers to.
    Track(Binding::Bind(BindingTarget::Custom(grid, write, read, watch), source,
                        Join(facet, {AspectsFacet::SelectedItemProperty()}), Options(BindingMode::TwoWay)));
    BindIsLocked(grid, source, IsLockedPath());
    OneWay(grid, source, Join(facet, {AspectsFacet::AddCmdProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetAddItemCmd(value.value<ICommand<double>*>());
    });
    OneWay(grid, source, Join(facet, {AspectsFacet::DeleteCmdProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetDeleteItemsCmd(value.value<ICommand<Grid::ElementList>*>());
    });
    OneWay(grid, source, Join(facet, {AspectsFacet::PresetsProperty()}), [guarded](const QVariant& value) {
        if (!guarded) return;
        // Presets are copied one by one into the grid's own pointer type. Unlike the body list,
        // which fetches its presets through a getter, the grid is handed a complete new list at
        // each change.
        std::vector<Grid::PresetPtr> presets;
        for (const auto& preset : value.value<std::vector<AspectsFacet::PresetPtr>>()) presets.push_back(preset);
        guarded->SetPresetItemsSource(std::move(presets));
    });
    // Kept apart from the preset list, so a change of the commands does not rebuild the presets.
    // The grid gets a plain pointer, which the OnClear action above resets.
    OneWay(grid, source, Join(facet, {AspectsFacet::PresetCommandsProperty()}), [guarded](const QVariant& value) {
        if (guarded) guarded->SetPresetCommands(value.value<Contracts::Interfaces::IPresetCommands*>());
    });
}

} // namespace Lumo::Controls::Charts::Panels
