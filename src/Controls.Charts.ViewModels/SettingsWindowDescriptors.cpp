// The binding descriptors of the two settings windows: the chart defaults editor with its colour rows,
// and the aspect editor with its rows. They only name what the windows read and may write.
#include "Controls.Charts.ViewModels/DescriptorDefinition.h"
#include "Controls.Charts.ViewModels/AspectSettingItemViewModel.h"
#include "Controls.Charts.ViewModels/AspectSettingsViewModel.h"
#include "Controls.Charts.ViewModels/ChartColorItemViewModel.h"
#include "Controls.Charts.ViewModels/ChartSettingsViewModel.h"

#include "Common/Exceptions.h"

#include <QString>

namespace Lumo::Controls::Charts::ViewModels {

// Defines what the two settings windows can bind to, from the editors down to their colour and
// aspect rows. Where entries repeat, a local macro pastes their names together:
// ORRIVEL_DEFAULT_CHOICE(ZodiacSystemItems, ZodiacSystem) yields ZodiacSystemItems,
// SelectedDefaultZodiacSystemItem and DefaultZodiacSystemName, so the view model's accessors must
// follow that naming pattern exactly. The orientation entries go through one accessor that takes a
// kind, and two switch functions lead from a kind at run time back to the matching descriptor. The
// macros are undefined at the end of the file.
#define ORRIVEL_WINDOW_DESCRIPTOR ORRIVEL_DEFINE_DESCRIPTOR

// --- ChartSettingsViewModel -------------------------------------------------------------------------
using Defaults = ChartSettingsViewModel;

// The list, the selection and the display name of one default choice.
#define ORRIVEL_DEFAULT_CHOICE(ItemsName, Choice)                                                                     \
    ORRIVEL_WINDOW_DESCRIPTOR(Defaults, ItemsName, [](const Defaults& vm) { return &vm.ItemsName(); })               \
    ORRIVEL_WINDOW_DESCRIPTOR(Defaults, SelectedDefault##Choice##Item, &Defaults::SelectedDefault##Choice##Item,     \
                              &Defaults::SetSelectedDefault##Choice##Item)                                            \
    ORRIVEL_WINDOW_DESCRIPTOR(Defaults, Default##Choice##Name, [](const Defaults& vm) { return TextOf(vm.Default##Choice##Name()); })

// Commands are handed out by address and have no setter, so a window can run them but not replace
// them. The lambdas take a non-const view model because these accessors return a mutable
// reference. The pointers stay valid only as long as the editor that owns the commands, so a
// window must let go of them before the editor is destroyed.
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, ResetToDefaultsCmd, [](Defaults& vm) { return &vm.ResetToDefaultsCmd(); })
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, SaveCmd, [](Defaults& vm) { return &vm.SaveCmd(); })
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, CloseWindowCmd, [](Defaults& vm) { return &vm.CloseWindowCmd(); })

ORRIVEL_WINDOW_DESCRIPTOR(Defaults, Locations, [](Defaults& vm) { return &vm.Locations(); })
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, SelectedDefaultLocation, &Defaults::SelectedDefaultLocation,
                          &Defaults::SetSelectedDefaultLocation)
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, DefaultLocationName, [](const Defaults& vm) { return TextOf(vm.DefaultLocationName()); })

ORRIVEL_DEFAULT_CHOICE(ZodiacSystemItems, ZodiacSystem)
ORRIVEL_DEFAULT_CHOICE(CoordinateOriginItems, CoordinateOrigin)
ORRIVEL_DEFAULT_CHOICE(ReferencePlaneItems, ReferencePlane)
ORRIVEL_DEFAULT_CHOICE(HouseSystemItems, HouseSystem)
ORRIVEL_DEFAULT_CHOICE(ParallelAspectDisplayItems, ParallelAspectDisplay)
ORRIVEL_DEFAULT_CHOICE(CoordinateFormatItems, CoordinateFormat)
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, IsDefaultCoordinateFormatEnabled,
                          [](const Defaults& vm) { return vm.IsDefaultCoordinateFormatEnabled(); })

ORRIVEL_WINDOW_DESCRIPTOR(Defaults, OrientationItems, [](const Defaults& vm) { return &vm.OrientationItems(); })

// One chart kind's orientation pair.
#define ORRIVEL_ORIENTATION(Kind)                                                                                     \
    ORRIVEL_WINDOW_DESCRIPTOR(                                                                                        \
        Defaults, Selected##Kind##OrientationItem,                                                                    \
        [](const Defaults& vm) { return vm.SelectedOrientationItem(Defaults::OrientationKind::Kind); },               \
        [](Defaults& vm, const Defaults::Item<Defaults::Orientation>* item) {                                         \
            vm.SetSelectedOrientationItem(Defaults::OrientationKind::Kind, item);                                     \
        })                                                                                                            \
    ORRIVEL_WINDOW_DESCRIPTOR(Defaults, Kind##OrientationName,                                                        \
                              [](const Defaults& vm) { return TextOf(vm.OrientationName(Defaults::OrientationKind::Kind)); })

ORRIVEL_ORIENTATION(Mundane)
ORRIVEL_ORIENTATION(Natal)
ORRIVEL_ORIENTATION(Transit)
ORRIVEL_ORIENTATION(PrimaryDirections)
ORRIVEL_ORIENTATION(SolarArcDirections)
ORRIVEL_ORIENTATION(SecondaryProgressions)

const PropertyDescriptorPtr& Defaults::SelectedOrientationItemProperty(OrientationKind kind) {
    // Turns a run-time kind into the descriptor that ORRIVEL_ORIENTATION defined for it, for code
    // that loops over chart kinds and cannot spell the name: Natal gives
    // SelectedNatalOrientationItemProperty. A new kind needs its own ORRIVEL_ORIENTATION line and
    // a case both here and in OrientationNameProperty. The switch has no default label, so a
    // compiler that warns about unhandled enumerators can point at a forgotten one.
    switch (kind) {
    case OrientationKind::Mundane: return SelectedMundaneOrientationItemProperty();
    case OrientationKind::Natal: return SelectedNatalOrientationItemProperty();
    case OrientationKind::Transit: return SelectedTransitOrientationItemProperty();
    case OrientationKind::PrimaryDirections: return SelectedPrimaryDirectionsOrientationItemProperty();
    case OrientationKind::SolarArcDirections: return SelectedSolarArcDirectionsOrientationItemProperty();
    case OrientationKind::SecondaryProgressions: return SelectedSecondaryProgressionsOrientationItemProperty();
    }
    // Reached only when the value matches none of the cases, for instance an integer cast to the
    // enum. The function returns a reference and has nothing valid to refer to then, so it throws
    // instead of running off its end, which would be undefined behaviour.
    throw ArgumentOutOfRangeException("Unknown orientation kind.", "kind");
}

// The counterpart of SelectedOrientationItemProperty for the display text: Transit gives
// TransitOrientationNameProperty. These descriptors have no setter, so the text changes only
// through the selected item. Both switches must cover the same kinds, or a kind could be selected
// while asking for its name throws.
const PropertyDescriptorPtr& Defaults::OrientationNameProperty(OrientationKind kind) {
    switch (kind) {
    case OrientationKind::Mundane: return MundaneOrientationNameProperty();
    case OrientationKind::Natal: return NatalOrientationNameProperty();
    case OrientationKind::Transit: return TransitOrientationNameProperty();
    case OrientationKind::PrimaryDirections: return PrimaryDirectionsOrientationNameProperty();
    case OrientationKind::SolarArcDirections: return SolarArcDirectionsOrientationNameProperty();
    case OrientationKind::SecondaryProgressions: return SecondaryProgressionsOrientationNameProperty();
    }
    // An unknown kind fails here just as it does in the selection lookup, so a caller can treat
    // both functions alike.
    throw ArgumentOutOfRangeException("Unknown orientation kind.", "kind");
}

// The two switches are plain values with a getter and a setter, so a check box can bind to them
// both ways. The three technique settings after them are objects of their own, passed by address
// so that a binding path can step on into their properties. In ORRIVEL_COLOR_LIST one name serves
// both as the descriptor and as the accessor, so renaming a list in the view model means renaming
// it here too. Each list is read-only as a list, while its rows are edited through the row
// descriptors that follow.
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, DefaultShowBodyLatitude, &Defaults::DefaultShowBodyLatitude,
                          &Defaults::SetDefaultShowBodyLatitude)
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, DefaultShowChartInformation, &Defaults::DefaultShowChartInformation,
                          &Defaults::SetDefaultShowChartInformation)

ORRIVEL_WINDOW_DESCRIPTOR(Defaults, DirectionSettings, [](Defaults& vm) { return &vm.DirectionSettings(); })
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, SolarArcSettings, [](Defaults& vm) { return &vm.SolarArcSettings(); })
ORRIVEL_WINDOW_DESCRIPTOR(Defaults, ProgressionSettings, [](Defaults& vm) { return &vm.ProgressionSettings(); })

#define ORRIVEL_COLOR_LIST(Name) ORRIVEL_WINDOW_DESCRIPTOR(Defaults, Name, [](Defaults& vm) { return &vm.Name(); })
ORRIVEL_COLOR_LIST(SignColorsLeft)
ORRIVEL_COLOR_LIST(SignColorsRight)
ORRIVEL_COLOR_LIST(DiurnalAngleColorsLeft)
ORRIVEL_COLOR_LIST(DiurnalAngleColorsRight)
ORRIVEL_COLOR_LIST(PlanetColorsLeft)
ORRIVEL_COLOR_LIST(PlanetColorsRight)
ORRIVEL_COLOR_LIST(OtherBodyColorsLeft)
ORRIVEL_COLOR_LIST(OtherBodyColorsRight)
ORRIVEL_COLOR_LIST(UranianColorsLeft)
ORRIVEL_COLOR_LIST(UranianColorsRight)

// --- ChartColorItemViewModel ------------------------------------------------------------------------
using ColorRow = ChartColorItemViewModel;
// In a colour row only Color and PreviewBrush can be written; the label, the glyph and the
// automation id are for reading. The getters are given as member pointers because the values are
// returned directly, with no address to take and no text to convert.
ORRIVEL_WINDOW_DESCRIPTOR(ColorRow, Label, &ColorRow::Label)
ORRIVEL_WINDOW_DESCRIPTOR(ColorRow, Glyph, &ColorRow::Glyph)
ORRIVEL_WINDOW_DESCRIPTOR(ColorRow, HasGlyph, &ColorRow::HasGlyph)
ORRIVEL_WINDOW_DESCRIPTOR(ColorRow, Color, &ColorRow::Color, &ColorRow::SetColor)
ORRIVEL_WINDOW_DESCRIPTOR(ColorRow, PreviewBrush, &ColorRow::PreviewBrush, &ColorRow::SetPreviewBrush)
ORRIVEL_WINDOW_DESCRIPTOR(ColorRow, ColorPickerAutomationId, &ColorRow::ColorPickerAutomationId)

// --- AspectSettingsViewModel ------------------------------------------------------------------------
using Aspects = AspectSettingsViewModel;
// The title and the two applicability flags have no setter, so the window can follow them but
// never force them. Settings is the live row collection passed by address: rows are added and
// removed through NewSettingCmd and DeleteSettingCmd, not by assigning a new list. The orbs and
// the colours of the parallels belong to the editor itself and not to a row, which is why they are
// writable here.
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, WindowTitle, &Aspects::WindowTitle)
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, Settings, [](Aspects& vm) { return &vm.Settings(); })
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, AreParallelsApplicable, &Aspects::AreParallelsApplicable)
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, IsOrbApplicable, &Aspects::IsOrbApplicable)
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, ResetToDefaultsCmd, [](Aspects& vm) { return &vm.ResetToDefaultsCmd(); })
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, SaveCmd, [](Aspects& vm) { return &vm.SaveCmd(); })
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, CloseWindowCmd, [](Aspects& vm) { return &vm.CloseWindowCmd(); })
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, NewSettingCmd, [](Aspects& vm) { return &vm.NewSettingCmd(); })
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, DeleteSettingCmd, [](Aspects& vm) { return &vm.DeleteSettingCmd(); })
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, SelectedSetting, &Aspects::SelectedSetting,
                          [](Aspects& vm, std::shared_ptr<AspectSettingItemViewModel> row) {
                              // The lambda receives its own shared_ptr by value and moves it on,
                              // which saves a second change of the reference count. An empty
                              // pointer is passed through unchanged, so clearing the selection
                              // takes the same path as choosing a row.
                              vm.SetSelectedSetting(std::move(row));
                          })
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, ParallelEclipticOrb, &Aspects::ParallelEclipticOrb, &Aspects::SetParallelEclipticOrb)
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, ParallelEquatorialOrb, &Aspects::ParallelEquatorialOrb,
                          &Aspects::SetParallelEquatorialOrb)
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, ContraparallelEclipticOrb, &Aspects::ContraparallelEclipticOrb,
                          &Aspects::SetContraparallelEclipticOrb)
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, ContraparallelEquatorialOrb, &Aspects::ContraparallelEquatorialOrb,
                          &Aspects::SetContraparallelEquatorialOrb)
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, ParallelColor, &Aspects::ParallelColor, &Aspects::SetParallelColor)
ORRIVEL_WINDOW_DESCRIPTOR(Aspects, ContraparallelColor, &Aspects::ContraparallelColor, &Aspects::SetContraparallelColor)

// --- AspectSettingItemViewModel ---------------------------------------------------------------------
using AspectRow = AspectSettingItemViewModel;
// Unlike the editors' commands, the two angle commands of a row have setters, so they can be put
// into the row from outside after it is made; until then a view reads whatever the row started
// with. Angles is the row's own collection, passed by address and without a setter, so its
// contents can change but the collection itself cannot be swapped through a binding.
ORRIVEL_WINDOW_DESCRIPTOR(AspectRow, Name, &AspectRow::Name, &AspectRow::SetName)
ORRIVEL_WINDOW_DESCRIPTOR(AspectRow, Orb, &AspectRow::Orb, &AspectRow::SetOrb)
ORRIVEL_WINDOW_DESCRIPTOR(AspectRow, Color, &AspectRow::Color, &AspectRow::SetColor)
ORRIVEL_WINDOW_DESCRIPTOR(AspectRow, Angles, [](AspectRow& row) { return &row.Angles(); })
ORRIVEL_WINDOW_DESCRIPTOR(AspectRow, AddAngleCmd, &AspectRow::AddAngleCmd, &AspectRow::SetAddAngleCmd)
ORRIVEL_WINDOW_DESCRIPTOR(AspectRow, DeleteAnglesCmd, &AspectRow::DeleteAnglesCmd, &AspectRow::SetDeleteAnglesCmd)

#undef ORRIVEL_COLOR_LIST
#undef ORRIVEL_ORIENTATION
#undef ORRIVEL_DEFAULT_CHOICE
#undef ORRIVEL_WINDOW_DESCRIPTOR

} // namespace Lumo::Controls::Charts::ViewModels
