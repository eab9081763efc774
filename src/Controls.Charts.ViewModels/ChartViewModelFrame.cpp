// The frame and display choices: zodiac, origin, reference plane, orientation, house system,
// parallel display, coordinate format, latitude and information toggles, the time-step unit, their
// coupling rules and the display options they make. Touches the choice members (m_zodiacSystem ...
// m_timeStepUnit), their item lists and m_displayOptions; a change that moves the chart goes through
// OnPositionalChanged.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

#include "Library/EnumExtensions.h"

namespace Lumo::Controls::Charts::ViewModels {

using ChartContracts::ChartOrientation;
using ChartContracts::CoordinateDisplayFormat;
using ChartContracts::ParallelAspectDisplay;
using Library::Enums::EnumExtensions;
using SwissEphemeris::CoordinateOrigin;
using SwissEphemeris::ReferencePlane;

namespace {

// Returns the address of the first item with this value, or null when there is none. The pointer
// leads into the caller's vector, so the list must outlive it and must not be rebuilt while a view
// still holds a selected item; passing a temporary list would leave it dangling.
template <class T> const Library::Enums::EnumItem<T>* FindItem(const std::vector<Library::Enums::EnumItem<T>>& items, T value) {
    for (const auto& item : items)
        if (item.Value() == value) return &item;
    return nullptr;
}

} // namespace

// The format in effect, as opposed to the stored m_coordinateFormat. With another format stored,
// turning to the equatorial plane makes this return CycleAngles, and turning back returns the
// stored one, because the member is never overwritten by the plane. Code that shows or publishes
// the format should call this and not read the member.
CoordinateDisplayFormat ChartViewModelBase::CoordinateFormat() const noexcept {
    return m_referencePlane == SwissEphemeris::ReferencePlane::Equatorial ? CoordinateDisplayFormat::CycleAngles : m_coordinateFormat;
}

std::string ChartViewModelBase::ZodiacSystemName() const { return EnumExtensions::GetDescription(m_zodiacSystem); }
std::string ChartViewModelBase::CoordinateOriginName() const { return EnumExtensions::GetDescription(m_coordinateOrigin); }
std::string ChartViewModelBase::ReferencePlaneName() const { return EnumExtensions::GetDescription(m_referencePlane); }
std::string ChartViewModelBase::OrientationName() const { return EnumExtensions::GetDescription(m_orientation); }
std::string ChartViewModelBase::ParallelAspectDisplayName() const {
    return EnumExtensions::GetDescription(m_parallelAspectDisplay);
}
// Names the format in effect, so it agrees with the selected item on an equatorial chart too.
std::string ChartViewModelBase::CoordinateFormatName() const { return EnumExtensions::GetDescription(CoordinateFormat()); }
std::string ChartViewModelBase::TimeStepUnitName() const { return EnumExtensions::GetDescription(m_timeStepUnit); }
// Falls back to "None" when no item of the list matches the stored choice, so the view still has a
// text to show.
std::string ChartViewModelBase::HouseSystemName() const {
    const auto* item = SelectedHouseSystemItem();
    return item ? item->Name() : std::string("None");
}

bool ChartViewModelBase::IsOrientationEnabled() const noexcept {
    return m_coordinateOrigin != SwissEphemeris::CoordinateOrigin::Heliocentric;
}
// Both conditions are tested although the origin setter also forces the Zodiac orientation, so the
// answer does not depend on that setter having run.
bool ChartViewModelBase::IsHouseSystemEnabled() const noexcept {
    return m_orientation == ChartOrientation::Horizon && m_coordinateOrigin != SwissEphemeris::CoordinateOrigin::Heliocentric;
}
bool ChartViewModelBase::IsCoordinateFormatEnabled() const noexcept {
    return m_referencePlane != SwissEphemeris::ReferencePlane::Equatorial;
}
// Empty in two cases: houses do not apply to the current frame, or none is chosen. A system stored
// while the orientation is Zodiac gives an empty result here, yet HouseSystemName still names it.
std::optional<SwissEphemeris::HouseSystem> ChartViewModelBase::EffectiveHouseSystem() const noexcept {
    return IsHouseSystemEnabled() ? m_houseSystem : std::nullopt;
}

const ChartViewModelBase::Item<SwissEphemeris::ZodiacSystem>* ChartViewModelBase::SelectedZodiacSystemItem() const {
    return FindItem(m_zodiacSystemItems, m_zodiacSystem);
}
const ChartViewModelBase::Item<SwissEphemeris::CoordinateOrigin>* ChartViewModelBase::SelectedCoordinateOriginItem() const {
    return FindItem(m_coordinateOriginItems, m_coordinateOrigin);
}
const ChartViewModelBase::Item<SwissEphemeris::ReferencePlane>* ChartViewModelBase::SelectedReferencePlaneItem() const {
    return FindItem(m_referencePlaneItems, m_referencePlane);
}
const ChartViewModelBase::Item<ChartOrientation>* ChartViewModelBase::SelectedOrientationItem() const {
    return FindItem(m_orientationItems, m_orientation);
}
// Needs its own loop because the house choice is optional: Matches takes the whole optional, so
// having no house system is compared like any other choice.
const HouseSystemItem* ChartViewModelBase::SelectedHouseSystemItem() const {
    for (const auto& item : m_houseSystemItems)
        if (item.Matches(m_houseSystem)) return &item;
    return nullptr;
}
const ChartViewModelBase::Item<ChartContracts::ParallelAspectDisplay>* ChartViewModelBase::SelectedParallelAspectDisplayItem() const {
    return FindItem(m_parallelAspectDisplayItems, m_parallelAspectDisplay);
}
// Looks up the format in effect, so the list needs an item for CycleAngles; without one an
// equatorial chart would have no selected item.
const ChartViewModelBase::Item<CoordinateDisplayFormat>* ChartViewModelBase::SelectedCoordinateFormatItem() const {
    return FindItem(m_coordinateFormatItems, CoordinateFormat());
}
const ChartViewModelBase::Item<Controls::Charts::TimeStepUnit>* ChartViewModelBase::SelectedTimeStepUnitItem() const {
    return FindItem(m_timeStepUnitItems, m_timeStepUnit);
}

// The pattern of the setters below: null or the current value is ignored, the member is stored,
// the names that depend on it are raised, and only then is the chart told. The zodiac is not part
// of the display options, so they are not rebuilt here.
void ChartViewModelBase::SetSelectedZodiacSystemItem(const Item<SwissEphemeris::ZodiacSystem>* item) {
    if (!item || item->Value() == m_zodiacSystem) return;
    m_zodiacSystem = item->Value();
    RaisePropertyChanged("SelectedZodiacSystemItem");
    RaisePropertyChanged("ZodiacSystemName");
    OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedCoordinateOriginItem(const Item<SwissEphemeris::CoordinateOrigin>* item) {
    if (!item || item->Value() == m_coordinateOrigin) return;
    m_coordinateOrigin = item->Value();
    // The members are set directly because SetSelectedOrientationItem would return at once: the
    // origin is already heliocentric here. Nothing remembers the old values, so going back to a
    // geocentric origin leaves the orientation at Zodiac and the house system empty until the user
    // chooses again.
    if (m_coordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric) {
        // Houses and the horizon mean nothing seen from the Sun.
        m_orientation = ChartOrientation::Zodiac;
        m_houseSystem.reset();
        RaisePropertyChanged("SelectedOrientationItem");
        RaisePropertyChanged("OrientationName");
        RaisePropertyChanged("SelectedHouseSystemItem");
        RaisePropertyChanged("HouseSystemName");
    }
    // Reads m_coordinateOrigin, so it has to come after the assignment, and it comes before
    // OnPositionalChanged so that the body lists have already lost what the new origin does not
    // offer. From geocentric to topocentric it returns without touching them.
    RefreshAvailableBodies();
    RaisePropertyChanged("SelectedCoordinateOriginItem");
    RaisePropertyChanged("CoordinateOriginName");
    RaisePropertyChanged("IsOrientationEnabled");
    RaisePropertyChanged("IsHouseSystemEnabled");
    RefreshDisplayOptions();
    OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedReferencePlaneItem(const Item<SwissEphemeris::ReferencePlane>* item) {
    if (!item || item->Value() == m_referencePlane) return;
    m_referencePlane = item->Value();
    RaisePropertyChanged("SelectedReferencePlaneItem");
    RaisePropertyChanged("ReferencePlaneName");
    // The format names are raised although m_coordinateFormat has not changed, because
    // CoordinateFormat() depends on the plane.
    RaisePropertyChanged("CoordinateFormat");
    RaisePropertyChanged("SelectedCoordinateFormatItem");
    RaisePropertyChanged("CoordinateFormatName");
    RaisePropertyChanged("IsCoordinateFormatEnabled");
    RefreshDisplayOptions();
    OnPositionalChanged();
}

// Turning the wheel is mainly a matter of display, so the options are always rebuilt but the chart
// is seldom calculated. A chart that already has cusps can go from Horizon to Zodiac and back
// without a calculation; one drawn without them needs one on turning to Horizon, if a house system
// is chosen.
void ChartViewModelBase::SetSelectedOrientationItem(const Item<ChartOrientation>* item) {
    if (!item || m_coordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric || item->Value() == m_orientation) return;
    m_orientation = item->Value();
    RaisePropertyChanged("SelectedOrientationItem");
    RaisePropertyChanged("OrientationName");
    RaisePropertyChanged("IsHouseSystemEnabled");
    RefreshDisplayOptions();
    // Turning to the horizon needs cusps; only a chart drawn without them is calculated again.
    const bool shownWithoutCusps = !m_chartData || !m_chartData->Cusps || m_chartData->Cusps->empty();
    if (m_orientation == ChartOrientation::Horizon && m_houseSystem && shownWithoutCusps) OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedHouseSystemItem(const HouseSystemItem* item) {
    if (!item || item->Matches(m_houseSystem)) return;
    m_houseSystem = item->HouseSystem();
    RaisePropertyChanged("SelectedHouseSystemItem");
    RaisePropertyChanged("HouseSystemName");
    RefreshDisplayOptions();
    // With the Zodiac orientation the choice is stored and named, but no calculation starts, since
    // houses are not in use there.
    if (IsHouseSystemEnabled()) OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedParallelAspectDisplayItem(const Item<ChartContracts::ParallelAspectDisplay>* item) {
    if (!item || item->Value() == m_parallelAspectDisplay) return;
    m_parallelAspectDisplay = item->Value();
    RaisePropertyChanged("SelectedParallelAspectDisplayItem");
    RaisePropertyChanged("ParallelAspectDisplayName");
    // The parallel display is not among the display options, so the change takes the aspect path
    // instead of RefreshDisplayOptions or OnPositionalChanged.
    ApplyAspectSetChange();
}

void ChartViewModelBase::SetSelectedCoordinateFormatItem(const Item<CoordinateDisplayFormat>* item) {
    // An equatorial chart always shows cycle angles; the stored choice waits for the ecliptic.
    if (!item || m_referencePlane == SwissEphemeris::ReferencePlane::Equatorial || item->Value() == m_coordinateFormat) return;
    m_coordinateFormat = item->Value();
    RaisePropertyChanged("SelectedCoordinateFormatItem");
    RaisePropertyChanged("CoordinateFormat");
    RaisePropertyChanged("CoordinateFormatName");
    RefreshDisplayOptions();
}

void ChartViewModelBase::SetShowBodyLatitude(bool value) {
    if (value == m_showBodyLatitude) return;
    m_showBodyLatitude = value;
    RaisePropertyChanged("ShowBodyLatitude");
    RefreshDisplayOptions();
}

void ChartViewModelBase::SetShowChartInformation(bool value) {
    if (value == m_showChartInformation) return;
    m_showChartInformation = value;
    RaisePropertyChanged("ShowChartInformation");
    RefreshDisplayOptions();
}

// The unit affects neither the options nor the positions of the chart on show, so raising the
// names is enough.
void ChartViewModelBase::SetSelectedTimeStepUnitItem(const Item<Controls::Charts::TimeStepUnit>* item) {
    if (!item || item->Value() == m_timeStepUnit) return;
    m_timeStepUnit = item->Value();
    RaisePropertyChanged("SelectedTimeStepUnitItem");
    RaisePropertyChanged("TimeStepUnit");
    RaisePropertyChanged("TimeStepUnitName");
}

// A unit missing from the list gives a null item, which the setter ignores, so the current unit
// stays.
void ChartViewModelBase::SetTimeStepUnit(Controls::Charts::TimeStepUnit unit) {
    SetSelectedTimeStepUnitItem(FindItem(m_timeStepUnitItems, unit));
}

// Builds the full set from the current choices and leaves it to SetDisplayOptions to decide
// whether anything changed. The values are given by position, and the third and fourth are both
// bool, so swapping them would still compile. With a house system chosen, going from Horizon to
// Zodiac turns the third from true to false, which is enough to publish new options. The
// information text is read only at this moment, so code that changes m_chartInfoText has to call
// this again.
void ChartViewModelBase::RefreshDisplayOptions() {
    Layout::ChartDisplayOptions options{m_orientation, CoordinateFormat(), EffectiveHouseSystem().has_value(), m_showBodyLatitude,
                                m_showChartInformation ? m_chartInfoText : std::nullopt};
    SetDisplayOptions(std::move(options));
}

} // namespace Lumo::Controls::Charts::ViewModels
