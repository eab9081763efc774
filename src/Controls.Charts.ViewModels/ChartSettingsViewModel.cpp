/*
 * Backs an editor for chart settings by holding an editable copy of the service's document and
 * writing it back through that service. The copy is split in three: plain values in m_values,
 * colours in row objects shown in left and right lists, and direction, solar arc and progression
 * settings in three facets. Setters change the copy, raise property names and schedule a commit;
 * ApplyEdits then gathers the three parts into one Apply call. A separate baseline holds the
 * values a discard returns to. When the document changes from outside, a clean editor reloads
 * completely, while a dirty one merges the change or lets its pending commit win.
 */
#include "Controls.Charts.ViewModels/ChartSettingsViewModel.h"

#include "AppServices.SwissEph/ChartDefaultLocation.h"
#include "Common/Exceptions.h"
#include "Controls.Charts/ChartGlyphs.h"
#include "Library/EnumExtensions.h"
#include "Library/EnumItems.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <set>

namespace Lumo::Controls::Charts::ViewModels {

namespace AS = AppServices::SwissEph;
namespace SE = SwissEphemeris;
namespace CC = ChartContracts;
using Library::Enums::EnumExtensions;
using Library::Enums::EnumItems;

namespace {

// The position is the sign index used for the row's name, label, glyph and colour in
// PopulateSignRows, so the order must match the order of SignColors in the settings document.
const std::array<const char*, 12> SignLabels = {"Aries",  "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
                                                "Libra",  "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// Rows with index 0 to 7 go to the left list.
constexpr std::size_t LeftColumnRows = 8;

// Gray is the colour handed to the parser as its fallback, so callers that need a QColor always
// have one to offer, whatever the text holds.
QColor ParseOrGray(const std::string& text) {
    static const QColor gray = QColor::fromString(QStringLiteral("#FF808080"));
    return ChartColorItemViewModel::Parse(text, gray);
}

// Every body the chart settings can colour: the geocentric catalogue's planets, other bodies,
// diurnal angles, lunar axes and Uranian points, then the heliocentric catalogue's bodies of those
// kinds (without angles and axes) that the first list lacks (the Earth). Built once.
const std::vector<SE::Body>& ColourableBodies() {
    // The list is built on the first call and kept for the life of the process. Initialisation of
    // a function-level static is thread-safe in C++, and the returned reference stays valid
    // because nothing changes the vector afterwards.
    static const std::vector<SE::Body> bodies = [] {
        auto geocentric = SE::EphemerisBodiesFactory::Build(SE::CoordinateOrigin::Geocentric);
        std::vector<SE::Body> list = geocentric->FilterBodies(true, true, true, true, false, true);
        auto heliocentric = SE::EphemerisBodiesFactory::Build(SE::CoordinateOrigin::Heliocentric);
        for (const auto& body : heliocentric->FilterBodies(true, true, false, false, false, true)) {
            // Bodies are matched by number, not by name, because the number is the key of the
            // saved colours. A body found in both catalogues therefore gets one row, and the
            // geocentric entry supplies its label.
            const bool known = std::any_of(list.begin(), list.end(), [&](const SE::Body& b) { return b.Nbr == body.Nbr; });
            if (!known) list.push_back(body);
        }
        return list;
    }();
    return bodies;
}

} // namespace

// The four number lists that start here set both the group a body is shown in and its order within
// the group. A number with no row is skipped, and a body named in none of the lists ends up with
// the other bodies, so a new catalogue body stays editable without a change here.
const std::vector<std::int32_t>& ChartSettingsViewModel::DiurnalAngleNumbers() {
    static const std::vector<std::int32_t> numbers = {1000, 1001, 1002, 1003};
    return numbers;
}
const std::vector<std::int32_t>& ChartSettingsViewModel::PlanetNumbers() {
    // The order is the display order, not numeric order. If each number has a row, 1, 2, 3, 0, 14,
    // 4, 5 and 6 fill the left list and 7, 8, 9 and 55 go to the right one.
    static const std::vector<std::int32_t> numbers = {1, 2, 3, 0, 14, 4, 5, 6, 7, 8, 9, 55};
    return numbers;
}
const std::vector<std::int32_t>& ChartSettingsViewModel::OtherBodyNumbers() {
    static const std::vector<std::int32_t> numbers = {13, 12, 11, 10, 20, 19, 17, 18, 15, 16};
    return numbers;
}
const std::vector<std::int32_t>& ChartSettingsViewModel::UranianNumbers() {
    static const std::vector<std::int32_t> numbers = {40, 41, 42, 43, 44, 45, 46, 47};
    return numbers;
}

ChartSettingsViewModel::ChartSettingsViewModel(
    std::shared_ptr<AS::Interfaces::IChartSettingsService> settings,
    std::shared_ptr<AS::ReferenceData::Interfaces::ILocationsDataService> locations, Collaborators collaborators,
    QObject* parent)
    : SettingsEditorViewModel(std::move(collaborators), parent), m_service(std::move(settings)),
      m_locations(std::move(locations)) {
    // The checks run in the body, after both pointers have been moved into members, so they must
    // test the members; the parameters are already empty by then.
    if (!m_service) throw ArgumentNullException("Value cannot be null.", "chartSettingsService");
    if (!m_locations) throw ArgumentNullException("Value cannot be null.", "locationsDataService");
    m_values.DefaultLocationName.clear();
    // The getters hand out pointers into these item vectors. They are filled once here and must
    // not be refilled or resized while a view may hold such a pointer.
    m_zodiacItems = EnumItems::GetItems<SE::ZodiacSystem>();
    m_originItems = EnumItems::GetItems<SE::CoordinateOrigin>();
    m_planeItems = EnumItems::GetItems<SE::ReferencePlane>();
    m_formatItems = EnumItems::GetItems<CC::CoordinateDisplayFormat>();
    m_houseItems = HouseSystemItem::GetItems();
    m_orientationItems = EnumItems::GetItems<CC::ChartOrientation>();
    m_parallelItems = EnumItems::GetItems<CC::ParallelAspectDisplay>();
    {
        // The facets must exist before PopulateFromService runs, because LoadFacets calls them
        // without a null check. Each one gets the same callback, so an edit inside a facet
        // schedules a commit just as an edit of a plain value does.
        const std::shared_ptr<AS::ChartSettings> document = m_service->Current();
        const auto changed = [this] { ScheduleCommit(); };
        m_solarArcSettings = std::make_unique<SolarArcSettingsFacet>(document->ToSolarArcSettings(),
                                                                     document->DefaultSolarArcMaxYears, changed);
        m_progressionSettings = std::make_unique<SecondaryProgressionSettingsFacet>(
            document->ToProgressionSettings(), document->DefaultProgressionMaxYears, changed);
        m_directionSettings = std::make_unique<PrimaryDirectionSettingsFacet>(document->ToDirectionSettings(),
                                                                              document->DefaultDirectionMaxYears, changed);
    }
    // Order matters here: the editor is filled, the baseline is taken from the same document, and
    // then the subscriptions start. A change handler can therefore rely on rows, facets and
    // baseline being in place.
    PopulateFromService();
    TakeBaselines();
    m_documentChanged = EventSubscription<>(m_service->Changed(), [this] {
        HandleDocumentChanged([this](bool own) { OnDocumentChanged(own); });
    });
    // The selected location is looked up in this collection by name, so a change to the collection
    // can change the result even though the settings document stays the same.
    m_locationsChanged = EventSubscription<ListChange<LocationPtr>>(
        m_locations->Items().CollectionChanged, [this](const auto&) { Locations_CollectionChanged(); });
}

// Disposal has to start in this destructor, while the members of this class still exist. By the
// time the base destructor runs, overrides such as Detach and AfterDisposeRevert could no longer
// be reached by virtual calls.
ChartSettingsViewModel::~ChartSettingsViewModel() { Dispose(); }

QString ChartSettingsViewModel::ResetQuestion() const {
    return QStringLiteral("Reset all chart settings to their built-in defaults? Your current settings will be replaced.");
}

// --- choices ------------------------------------------------------------------------------------------

template <class E>
const ChartSettingsViewModel::Item<E>* ChartSettingsViewModel::FindItem(const std::vector<Item<E>>& items, E value) {
    // Returns a pointer into the given vector, or null if no item carries the value. The caller
    // does not own the result, and the first match wins.
    for (const auto& item : items)
        if (item.Value() == value) return &item;
    return nullptr;
}

// Shared setter for the enum choices. A null item, which a view can send when its selection is
// cleared, leaves the value as it was. An unchanged value returns early too, so a view that writes
// back what it has just read causes neither a notification nor a commit. The names must cover each
// property derived from the field.
template <class E>
void ChartSettingsViewModel::SetChoice(E& field, const Item<E>* item, std::initializer_list<const char*> names) {
    if (!item || item->Value() == field) return;
    field = item->Value();
    for (const char* name : names) RaisePropertyChanged(name);
    ScheduleCommit();
}

ChartSettingsViewModel::LocationPtr ChartSettingsViewModel::SelectedDefaultLocation() const {
    // The selection is not stored; it is worked out from the saved name at each call. A location
    // that is added to the collection later can thus become the selection without any change to
    // the settings.
    return AS::ChartDefaultLocation::Find(std::optional<std::string>(m_values.DefaultLocationName), m_locations->Items());
}

void ChartSettingsViewModel::SetSelectedDefaultLocation(const LocationPtr& location) {
    // Locations are compared by name because the name is what gets saved. Choosing a different
    // object with the same name counts as no change.
    if (!location || location->Name() == m_values.DefaultLocationName) return;
    m_values.DefaultLocationName = location->Name();
    RaisePropertyChanged("SelectedDefaultLocation");
    RaisePropertyChanged("DefaultLocationName");
    ScheduleCommit();
}

const ChartSettingsViewModel::Item<SE::ZodiacSystem>* ChartSettingsViewModel::SelectedDefaultZodiacSystemItem() const {
    return FindItem(m_zodiacItems, m_values.DefaultZodiacSystem);
}
void ChartSettingsViewModel::SetSelectedDefaultZodiacSystemItem(const Item<SE::ZodiacSystem>* item) {
    SetChoice(m_values.DefaultZodiacSystem, item, {"SelectedDefaultZodiacSystemItem", "DefaultZodiacSystemName"});
}
std::string ChartSettingsViewModel::DefaultZodiacSystemName() const {
    return EnumExtensions::GetDescription(m_values.DefaultZodiacSystem);
}

const ChartSettingsViewModel::Item<SE::CoordinateOrigin>* ChartSettingsViewModel::SelectedDefaultCoordinateOriginItem() const {
    return FindItem(m_originItems, m_values.DefaultCoordinateOrigin);
}
void ChartSettingsViewModel::SetSelectedDefaultCoordinateOriginItem(const Item<SE::CoordinateOrigin>* item) {
    SetChoice(m_values.DefaultCoordinateOrigin, item,
              {"SelectedDefaultCoordinateOriginItem", "DefaultCoordinateOriginName"});
}
std::string ChartSettingsViewModel::DefaultCoordinateOriginName() const {
    return EnumExtensions::GetDescription(m_values.DefaultCoordinateOrigin);
}

const ChartSettingsViewModel::Item<SE::ReferencePlane>* ChartSettingsViewModel::SelectedDefaultReferencePlaneItem() const {
    return FindItem(m_planeItems, m_values.DefaultReferencePlane);
}
void ChartSettingsViewModel::SetSelectedDefaultReferencePlaneItem(const Item<SE::ReferencePlane>* item) {
    // The plane also decides which coordinate format is in effect and whether it can be edited, so
    // the three format properties are raised along with the plane's own two. Without them a view
    // would go on showing the old format after a switch to or from Equatorial.
    SetChoice(m_values.DefaultReferencePlane, item,
              {"SelectedDefaultReferencePlaneItem", "DefaultReferencePlaneName", "SelectedDefaultCoordinateFormatItem",
               "DefaultCoordinateFormatName", "IsDefaultCoordinateFormatEnabled"});
}
std::string ChartSettingsViewModel::DefaultReferencePlaneName() const {
    return EnumExtensions::GetDescription(m_values.DefaultReferencePlane);
}

bool ChartSettingsViewModel::IsDefaultCoordinateFormatEnabled() const {
    return m_values.DefaultReferencePlane != SE::ReferencePlane::Equatorial;
}
CC::CoordinateDisplayFormat ChartSettingsViewModel::EffectiveDefaultCoordinateFormat() const {
    // The equatorial plane forces CycleAngles but leaves the stored format alone. If the stored
    // format is some other value F, switching to Equatorial shows CycleAngles, switching back
    // shows F again, and ApplyEdits writes F in both cases.
    return IsDefaultCoordinateFormatEnabled() ? m_values.DefaultCoordinateFormat : CC::CoordinateDisplayFormat::CycleAngles;
}
const ChartSettingsViewModel::Item<CC::CoordinateDisplayFormat>*
ChartSettingsViewModel::SelectedDefaultCoordinateFormatItem() const {
    return FindItem(m_formatItems, EffectiveDefaultCoordinateFormat());
}
void ChartSettingsViewModel::SetSelectedDefaultCoordinateFormatItem(const Item<CC::CoordinateDisplayFormat>* item) {
    // While the format is forced, the view's selection is CycleAngles and not the user's choice.
    // Accepting a write at that point would replace the stored format with the forced one.
    if (!IsDefaultCoordinateFormatEnabled()) return;
    SetChoice(m_values.DefaultCoordinateFormat, item,
              {"SelectedDefaultCoordinateFormatItem", "DefaultCoordinateFormatName"});
}
std::string ChartSettingsViewModel::DefaultCoordinateFormatName() const {
    return EnumExtensions::GetDescription(EffectiveDefaultCoordinateFormat());
}

const HouseSystemItem* ChartSettingsViewModel::SelectedDefaultHouseSystemItem() const {
    // House systems are compared through Matches instead of by enum value, which is why this
    // getter and its setter do not use FindItem and SetChoice.
    for (const auto& item : m_houseItems)
        if (item.Matches(m_values.DefaultHouseSystem)) return &item;
    return nullptr;
}
void ChartSettingsViewModel::SetSelectedDefaultHouseSystemItem(const HouseSystemItem* item) {
    if (!item || item->Matches(m_values.DefaultHouseSystem)) return;
    m_values.DefaultHouseSystem = item->HouseSystem();
    RaisePropertyChanged("SelectedDefaultHouseSystemItem");
    RaisePropertyChanged("DefaultHouseSystemName");
    ScheduleCommit();
}
std::string ChartSettingsViewModel::DefaultHouseSystemName() const {
    const HouseSystemItem* item = SelectedDefaultHouseSystemItem();
    // A saved house system that matches no item, or an item without a name, is shown as None. This
    // affects the text alone; the stored value is kept and is written back unchanged.
    if (!item || item->Name().empty()) return "None";
    return item->Name();
}

// Maps a kind to its field in m_values and returns a reference, so that one getter and one setter
// can serve the six orientations. A new kind needs a case here and an entry in both name arrays
// below.
CC::ChartOrientation& ChartSettingsViewModel::OrientationField(OrientationKind kind) {
    switch (kind) {
    case OrientationKind::Mundane: return m_values.MundaneOrientation;
    case OrientationKind::Natal: return m_values.NatalOrientation;
    case OrientationKind::Transit: return m_values.TransitOrientation;
    case OrientationKind::PrimaryDirections: return m_values.PrimaryDirectionsOrientation;
    case OrientationKind::SolarArcDirections: return m_values.SolarArcDirectionsOrientation;
    case OrientationKind::SecondaryProgressions: return m_values.SecondaryProgressionsOrientation;
    }
    // Reached when the value is none of the listed enumerators, for example after a cast from an
    // integer. The name lookups below throw the same exception for an index outside their arrays.
    throw ArgumentOutOfRangeException("Unknown orientation kind.", "kind");
}
CC::ChartOrientation ChartSettingsViewModel::OrientationValue(OrientationKind kind) const {
    // The cast lets the const getter reuse the switch above. It does no harm because the reference
    // is only read, and the value is returned as a copy.
    return const_cast<ChartSettingsViewModel*>(this)->OrientationField(kind);
}
const char* ChartSettingsViewModel::SelectedOrientationPropertyName(OrientationKind kind) {
    // The array is indexed by the numeric value of the kind, so its entries must stand in
    // enumerator order. A swapped pair would still compile but would notify the wrong property.
    static const std::array<const char*, 6> names = {
        "SelectedMundaneOrientationItem",           "SelectedNatalOrientationItem",
        "SelectedTransitOrientationItem",           "SelectedPrimaryDirectionsOrientationItem",
        "SelectedSolarArcDirectionsOrientationItem", "SelectedSecondaryProgressionsOrientationItem"};
    const auto index = static_cast<std::size_t>(kind);
    if (index >= names.size()) throw ArgumentOutOfRangeException("Unknown orientation kind.", "kind");
    return names[index];
}
const char* ChartSettingsViewModel::OrientationNamePropertyName(OrientationKind kind) {
    static const std::array<const char*, 6> names = {
        "MundaneOrientationName",           "NatalOrientationName",
        "TransitOrientationName",           "PrimaryDirectionsOrientationName",
        "SolarArcDirectionsOrientationName", "SecondaryProgressionsOrientationName"};
    const auto index = static_cast<std::size_t>(kind);
    if (index >= names.size()) throw ArgumentOutOfRangeException("Unknown orientation kind.", "kind");
    return names[index];
}
const ChartSettingsViewModel::Item<CC::ChartOrientation>*
ChartSettingsViewModel::SelectedOrientationItem(OrientationKind kind) const {
    return FindItem(m_orientationItems, OrientationValue(kind));
}
void ChartSettingsViewModel::SetSelectedOrientationItem(OrientationKind kind, const Item<CC::ChartOrientation>* item) {
    SetChoice(OrientationField(kind), item, {SelectedOrientationPropertyName(kind), OrientationNamePropertyName(kind)});
}
std::string ChartSettingsViewModel::OrientationName(OrientationKind kind) const {
    return EnumExtensions::GetDescription(OrientationValue(kind));
}

const ChartSettingsViewModel::Item<CC::ParallelAspectDisplay>*
ChartSettingsViewModel::SelectedDefaultParallelAspectDisplayItem() const {
    return FindItem(m_parallelItems, m_values.DefaultParallelAspectDisplay);
}
void ChartSettingsViewModel::SetSelectedDefaultParallelAspectDisplayItem(const Item<CC::ParallelAspectDisplay>* item) {
    SetChoice(m_values.DefaultParallelAspectDisplay, item,
              {"SelectedDefaultParallelAspectDisplayItem", "DefaultParallelAspectDisplayName"});
}
std::string ChartSettingsViewModel::DefaultParallelAspectDisplayName() const {
    return EnumExtensions::GetDescription(m_values.DefaultParallelAspectDisplay);
}

void ChartSettingsViewModel::SetDefaultShowChartInformation(bool value) {
    if (value == m_values.DefaultShowChartInformation) return;
    m_values.DefaultShowChartInformation = value;
    RaisePropertyChanged("DefaultShowChartInformation");
    ScheduleCommit();
}
void ChartSettingsViewModel::SetDefaultShowBodyLatitude(bool value) {
    if (value == m_values.DefaultShowBodyLatitude) return;
    m_values.DefaultShowBodyLatitude = value;
    RaisePropertyChanged("DefaultShowBodyLatitude");
    ScheduleCommit();
}

// --- population -----------------------------------------------------------------------------------------

void ChartSettingsViewModel::PopulateFromService() {
    // Holding the shared pointer keeps this document alive while the helpers read from it by
    // reference, even if the service moves on to another one in the meantime.
    const std::shared_ptr<AS::ChartSettings> document = m_service->Current();
    const AS::ChartSettings defaults;
    // Rows are rebuilt, not updated, so row objects from an earlier load are no longer part of the
    // editor. The row vectors must be complete before the columns are distributed, because the
    // columns share the same row objects.
    m_signRows.clear();
    m_bodyRows.clear();
    m_bodyNumbers.clear();
    m_defaultBodyRow.reset();
    PopulateSignRows(*document, defaults);
    PopulateBodyRows(*document, defaults);
    DistributeColumns(m_signLeft, m_signRight, m_signRows);
    PopulateBodyTabColumns();
    CopyScalars(*document);
    LoadFacets(*document);
    // CopyScalars writes straight into m_values and raises nothing, so the notifications come
    // last, when a view that reads back gets the new values throughout.
    RaiseDisplayMirrorChanges();
}

void ChartSettingsViewModel::LoadFacets(const AS::ChartSettings& d) {
    // Loading tells the bound editors and schedules nothing.
    m_directionSettings->Load(d.ToDirectionSettings(), d.DefaultDirectionMaxYears);
    // Load is used here and not the facets' setters, since a load that scheduled a commit would
    // write the document straight back and mark a freshly opened editor as changed.
    m_solarArcSettings->Load(d.ToSolarArcSettings(), d.DefaultSolarArcMaxYears);
    m_progressionSettings->Load(d.ToProgressionSettings(), d.DefaultProgressionMaxYears);
}

void ChartSettingsViewModel::PopulateSignRows(const AS::ChartSettings& document, const AS::ChartSettings& defaults) {
    // The saved list is used whole or not at all. With 11 or 13 entries it could not be told which
    // sign each colour belongs to, so the built-in list replaces it and no mix of the two arises.
    const std::vector<std::string>& colors = document.SignColors.size() == 12 ? document.SignColors : defaults.SignColors;
    for (std::size_t i = 0; i < 12; ++i) {
        const QColor fallback = ParseOrGray(i < defaults.SignColors.size() ? defaults.SignColors[i] : std::string());
        m_signRows.push_back(std::make_shared<ChartColorItemViewModel>(
            QStringLiteral("ChartSettingsSign") + QString::number(i), QString::fromUtf8(SignLabels[i]),
            ChartGlyphs::GetSign(static_cast<int>(i)), colors[i], fallback, true, [this] { ScheduleCommit(); }));
    }
}

void ChartSettingsViewModel::PopulateBodyRows(const AS::ChartSettings& document, const AS::ChartSettings& defaults) {
    // Bodies without a colour of their own take the document's default body colour. The built-in
    // default stands in when the document has none.
    const QColor defaultBodyColor =
        ParseOrGray(document.DefaultBodyColor.empty() ? defaults.DefaultBodyColor : document.DefaultBodyColor);
    for (const auto& body : ColourableBodies())
        AddBodyRow(body.Nbr, QString::fromStdString(body.Name), document, defaultBodyColor);
    // Saved colours can belong to numbers that no catalogue lists. They get rows as well, because
    // ApplyEdits rebuilds the colour map from the rows and would otherwise drop them at the next
    // commit. The set removes duplicates and puts these rows in ascending order.
    std::set<std::int32_t> extra;
    for (const auto& [number, color] : document.BodyColors)
        if (std::find(m_bodyNumbers.begin(), m_bodyNumbers.end(), number) == m_bodyNumbers.end()) extra.insert(number);
    for (const std::int32_t number : extra)
        AddBodyRow(number, QStringLiteral("Body ") + QString::number(number), document, defaultBodyColor);
    m_defaultBodyRow = std::make_shared<ChartColorItemViewModel>(
        QStringLiteral("ChartSettingsDefaultBody"), QStringLiteral("All Other Bodies"), nullptr,
        document.DefaultBodyColor, ParseOrGray(defaults.DefaultBodyColor), true, [this] { ScheduleCommit(); });
    // This row goes in last and has no entry in m_bodyNumbers, so m_bodyRows is one longer than
    // the number list. Loops that pair the two must run to the size of m_bodyNumbers; then index i
    // means the same body in both.
    m_bodyRows.push_back(m_defaultBodyRow);
}

void ChartSettingsViewModel::AddBodyRow(std::int32_t number, const QString& label, const AS::ChartSettings& document,
                                        const QColor& fallback) {
    // Stays empty when the document has no entry for this body, which differs from an entry with
    // unusable text. If a number occurs more than once, the first entry counts.
    std::optional<std::string> colorText;
    for (const auto& [key, color] : document.BodyColors)
        if (key == number) {
            colorText = color;
            break;
        }
    PresentationServices::Geometry glyph;
    // A body without a glyph still gets a row; it is then identified by its label alone.
    if (!ChartGlyphs::TryGetBody(number, glyph)) glyph = nullptr;
    // This flag separates a body with its own colour from one that follows the default. ApplyEdits
    // saves only the former, so merely opening and committing the editor does not pin the default
    // colour to each body.
    const bool hasOwnColor = colorText.has_value();
    m_bodyRows.push_back(std::make_shared<ChartColorItemViewModel>(QStringLiteral("ChartSettingsBody") + QString::number(number),
                                                                   label, glyph, colorText, fallback, hasOwnColor,
                                                                   [this] { ScheduleCommit(); }));
    // The number must be added in the same call as the row, since the two vectors are matched by
    // index.
    m_bodyNumbers.push_back(number);
}

void ChartSettingsViewModel::PopulateBodyTabColumns() {
    std::map<std::int32_t, Row> byNumber;
    for (std::size_t i = 0; i < m_bodyNumbers.size(); ++i) byNumber.emplace(m_bodyNumbers[i], m_bodyRows[i]);
    std::set<std::int32_t> placed;
    // Collects the rows for a group in the order of its number list and records which numbers have
    // been used. It must run for the four groups before the leftovers are gathered, or bodies of a
    // later group would also appear among the others.
    const auto materialize = [&](const std::vector<std::int32_t>& numbers) {
        std::vector<Row> rows;
        for (const std::int32_t number : numbers) {
            auto found = byNumber.find(number);
            if (found == byNumber.end()) continue;
            rows.push_back(found->second);
            placed.insert(number);
        }
        return rows;
    };
    const std::vector<Row> angles = materialize(DiurnalAngleNumbers());
    const std::vector<Row> planets = materialize(PlanetNumbers());
    std::vector<Row> others = materialize(OtherBodyNumbers());
    const std::vector<Row> uranians = materialize(UranianNumbers());
    for (std::size_t i = 0; i < m_bodyNumbers.size(); ++i)
        if (!placed.contains(m_bodyNumbers[i])) others.push_back(m_bodyRows[i]);
    // The row for all remaining bodies closes the list of others, after any unlisted bodies. It
    // has no number, so it cannot be found through the map and is added by hand.
    if (m_defaultBodyRow) others.push_back(m_defaultBodyRow);
    DistributeColumns(m_angleLeft, m_angleRight, angles);
    DistributeColumns(m_planetLeft, m_planetRight, planets);
    DistributeColumns(m_otherLeft, m_otherRight, others);
    DistributeColumns(m_uranianLeft, m_uranianRight, uranians);
}

void ChartSettingsViewModel::DistributeColumns(RowList& left, RowList& right, const std::vector<Row>& rows) {
    left.Clear();
    right.Clear();
    // Rows keep their order and fill the left list first. The 12 signs give 8 rows on the left and
    // 4 on the right; a group of up to 8 rows leaves the right list empty.
    for (std::size_t i = 0; i < rows.size(); ++i) (i < LeftColumnRows ? left : right).Add(rows[i]);
}

void ChartSettingsViewModel::CopyScalars(const AS::ChartSettings& d) {
    // Only the plain values are copied. Colours live in the rows and technique settings in the
    // facets, so the matching fields of m_values are not kept current and must not be read as the
    // editor's state.
    m_values.DefaultLocationName = d.DefaultLocationName;
    m_values.DefaultCoordinateFormat = d.DefaultCoordinateFormat;
    m_values.DefaultZodiacSystem = d.DefaultZodiacSystem;
    m_values.DefaultCoordinateOrigin = d.DefaultCoordinateOrigin;
    m_values.DefaultReferencePlane = d.DefaultReferencePlane;
    m_values.DefaultHouseSystem = d.DefaultHouseSystem;
    m_values.MundaneOrientation = d.MundaneOrientation;
    m_values.NatalOrientation = d.NatalOrientation;
    m_values.TransitOrientation = d.TransitOrientation;
    m_values.PrimaryDirectionsOrientation = d.PrimaryDirectionsOrientation;
    m_values.SolarArcDirectionsOrientation = d.SolarArcDirectionsOrientation;
    m_values.SecondaryProgressionsOrientation = d.SecondaryProgressionsOrientation;
    m_values.DefaultParallelAspectDisplay = d.DefaultParallelAspectDisplay;
    m_values.DefaultShowChartInformation = d.DefaultShowChartInformation;
    m_values.DefaultShowBodyLatitude = d.DefaultShowBodyLatitude;
}

void ChartSettingsViewModel::RaiseDisplayMirrorChanges() {
    // These are the properties that read from m_values. A new one has to be added here, with the
    // array size raised to match; a size larger than the number of names would leave null pointers
    // at the end.
    static const std::array<const char*, 29> names = {
        "SelectedDefaultLocation",
        "DefaultLocationName",
        "SelectedDefaultCoordinateFormatItem",
        "DefaultCoordinateFormatName",
        "IsDefaultCoordinateFormatEnabled",
        "SelectedDefaultZodiacSystemItem",
        "DefaultZodiacSystemName",
        "SelectedDefaultCoordinateOriginItem",
        "DefaultCoordinateOriginName",
        "SelectedDefaultReferencePlaneItem",
        "DefaultReferencePlaneName",
        "SelectedDefaultHouseSystemItem",
        "DefaultHouseSystemName",
        "SelectedMundaneOrientationItem",
        "MundaneOrientationName",
        "SelectedNatalOrientationItem",
        "NatalOrientationName",
        "SelectedTransitOrientationItem",
        "TransitOrientationName",
        "SelectedPrimaryDirectionsOrientationItem",
        "PrimaryDirectionsOrientationName",
        "SelectedSolarArcDirectionsOrientationItem",
        "SolarArcDirectionsOrientationName",
        "SelectedSecondaryProgressionsOrientationItem",
        "SecondaryProgressionsOrientationName",
        "SelectedDefaultParallelAspectDisplayItem",
        "DefaultParallelAspectDisplayName",
        "DefaultShowChartInformation",
        "DefaultShowBodyLatitude"};
    for (const char* name : names) RaisePropertyChanged(name);
}

// --- the commit cycle's document work ------------------------------------------------------------------------

void ChartSettingsViewModel::ApplyEdits() {
    // The snapshot, taken here on the UI thread.
    const std::string defaultBodyColor =
        ChartColorItemViewModel::ToColorHex(m_defaultBodyRow ? m_defaultBodyRow->Color() : ParseOrGray({})).toStdString();
    // Sign rows were created in index order, so reading them in the same order puts each colour
    // back in its own place.
    std::vector<std::string> signColors;
    for (const auto& row : m_signRows) signColors.push_back(ChartColorItemViewModel::ToColorHex(row->Color()).toStdString());
    AS::ChartSettings::BodyColorMap bodyColors;
    // The loop stops before the default row, whose colour is saved separately as DefaultBodyColor.
    // Bodies that follow the default are left out of the map, so they go on following it when that
    // colour changes.
    for (std::size_t i = 0; i < m_bodyNumbers.size(); ++i)
        if (m_bodyRows[i]->HasOwnColor())
            bodyColors.emplace_back(m_bodyNumbers[i], ChartColorItemViewModel::ToColorHex(m_bodyRows[i]->Color()).toStdString());
    const AS::ChartSettings values = [this] {
        AS::ChartSettings copy;
        copy.CopyFrom(m_values);
        return copy;
    }();
    const SE::PrimaryDirectionSettings directions = m_directionSettings->Settings();
    const std::int32_t directionYears = m_directionSettings->MaxYears();
    const SE::SolarArcDirectionSettings solarArc = m_solarArcSettings->Settings();
    const std::int32_t solarArcYears = m_solarArcSettings->MaxYears();
    const SE::SecondaryProgressionSettings progressions = m_progressionSettings->Settings();
    const std::int32_t progressionYears = m_progressionSettings->MaxYears();
    // The fields are assigned one by one because copying m_values whole would overwrite colours
    // and technique settings with values the editor does not maintain there. The callback holds
    // the local snapshot by reference, so it must finish before this method returns.
    m_service->Apply([&](AS::ChartSettings& d) {
        d.DefaultBodyColor = defaultBodyColor;
        d.SignColors = signColors;
        d.BodyColors = bodyColors;
        d.DefaultLocationName = values.DefaultLocationName;
        d.DefaultCoordinateFormat = values.DefaultCoordinateFormat;
        d.DefaultZodiacSystem = values.DefaultZodiacSystem;
        d.DefaultCoordinateOrigin = values.DefaultCoordinateOrigin;
        d.DefaultReferencePlane = values.DefaultReferencePlane;
        d.DefaultHouseSystem = values.DefaultHouseSystem;
        d.MundaneOrientation = values.MundaneOrientation;
        d.NatalOrientation = values.NatalOrientation;
        d.TransitOrientation = values.TransitOrientation;
        d.PrimaryDirectionsOrientation = values.PrimaryDirectionsOrientation;
        d.DefaultParallelAspectDisplay = values.DefaultParallelAspectDisplay;
        d.DefaultShowChartInformation = values.DefaultShowChartInformation;
        d.DefaultShowBodyLatitude = values.DefaultShowBodyLatitude;
        d.ApplyDirectionSettings(directions);
        d.DefaultDirectionMaxYears = directionYears;
        d.SolarArcDirectionsOrientation = values.SolarArcDirectionsOrientation;
        d.ApplySolarArcSettings(solarArc);
        d.DefaultSolarArcMaxYears = solarArcYears;
        d.SecondaryProgressionsOrientation = values.SecondaryProgressionsOrientation;
        d.ApplyProgressionSettings(progressions);
        d.DefaultProgressionMaxYears = progressionYears;
    });
}

void ChartSettingsViewModel::ApplyBaseline() {
    // Restores the entire baseline, colours and technique settings included. Outside changes that
    // were merged into the baseline therefore survive a discard.
    m_service->Apply([this](AS::ChartSettings& d) { d.CopyFrom(m_baseline); });
}

void ChartSettingsViewModel::ApplyDefaults() {
    m_service->Apply([](AS::ChartSettings& d) { d.CopyFrom(AS::ChartSettings()); });
}

void ChartSettingsViewModel::Populate() { PopulateFromService(); }

QCoro::Task<void> ChartSettingsViewModel::SaveDocumentsAsync() {
    auto save = m_service->SaveAsync();
    co_await save;
}

// The baseline comes from the service's document and not from the editor, so it must be taken when
// the two agree, as they do right after a load.
void ChartSettingsViewModel::TakeBaselines() { m_baseline.CopyFrom(*m_service->Current()); }

QCoro::Task<void> ChartSettingsViewModel::AfterRevertAsync() {
    // The extra save is needed only if someone else changed the document while this editor had
    // unsaved edits. Otherwise the revert leaves nothing to repair in the file.
    if (!m_changedElsewhere) co_return;
    // The token is taken before the wait because the view model may be destroyed while the save
    // runs. After the wait, members and the logger are touched only if the token says the owner is
    // still alive.
    const RunToken alive = Lifetime();
    try {
        // Another writer may have saved the file while this editor's edits were applied.
        auto save = m_service->SaveAsync();
        co_await save;
        // Cleared after a successful save only. If the save fails, the flag stays set and the
        // disposal path can try once more.
        if (alive.IsOwnerAlive()) m_changedElsewhere = false;
    } catch (...) {
        if (alive.IsOwnerAlive())
            Logger()->LogWarning(std::current_exception(), "Repairing the chart settings file after a discard failed");
    }
}

void ChartSettingsViewModel::AfterDisposeRevert() {
    if (!m_changedElsewhere) return;
    // The blocking save is used because disposal has no coroutine in which to wait. An exception
    // leaves the flag set, since the line that clears it is not reached.
    m_service->Save();
    m_changedElsewhere = false;
}

void ChartSettingsViewModel::Detach() {
    // Both callbacks capture this object, so they have to be disconnected before its members go
    // away.
    m_documentChanged.Reset();
    m_locationsChanged.Reset();
}

// --- outside changes ---------------------------------------------------------------------------------------

void ChartSettingsViewModel::OnDocumentChanged(bool wasOwnApply) {
    // A change caused by this editor's own Apply already matches the editor. Reloading would
    // replace the row objects under the view for nothing.
    if (wasOwnApply) return;
    // With no unsaved edits there is nothing to protect, so the whole editor is reloaded and the
    // new document becomes the state that a discard returns to.
    if (!IsDirty()) {
        PopulateFromService();
        TakeBaselines();
        return;
    }
    // Set before the check for a pending commit, so that a later discard repairs the file in
    // either case.
    m_changedElsewhere = true;
    // A pending commit will write the editor's values over the outside change.
    if (IsCommitPending()) return;
    AdoptOutsideChange(*m_service->Current());
}

void ChartSettingsViewModel::AdoptOutsideChange(const AS::ChartSettings& d) {
    // With no commit pending, the editor's values have already been applied, so a field that
    // differs from the document was changed by someone else. That field takes the new value in
    // editor and baseline alike. A field that agrees keeps its old baseline, so a discard still
    // undoes the user's own edit to it.
    const auto adopt = [](auto& editor, auto& baseline, const auto& document) {
        if (editor == document) return;
        editor = document;
        baseline = document;
    };
    adopt(m_values.DefaultLocationName, m_baseline.DefaultLocationName, d.DefaultLocationName);
    adopt(m_values.DefaultCoordinateFormat, m_baseline.DefaultCoordinateFormat, d.DefaultCoordinateFormat);
    adopt(m_values.DefaultZodiacSystem, m_baseline.DefaultZodiacSystem, d.DefaultZodiacSystem);
    adopt(m_values.DefaultCoordinateOrigin, m_baseline.DefaultCoordinateOrigin, d.DefaultCoordinateOrigin);
    adopt(m_values.DefaultReferencePlane, m_baseline.DefaultReferencePlane, d.DefaultReferencePlane);
    adopt(m_values.DefaultHouseSystem, m_baseline.DefaultHouseSystem, d.DefaultHouseSystem);
    adopt(m_values.MundaneOrientation, m_baseline.MundaneOrientation, d.MundaneOrientation);
    adopt(m_values.NatalOrientation, m_baseline.NatalOrientation, d.NatalOrientation);
    adopt(m_values.TransitOrientation, m_baseline.TransitOrientation, d.TransitOrientation);
    adopt(m_values.DefaultParallelAspectDisplay, m_baseline.DefaultParallelAspectDisplay, d.DefaultParallelAspectDisplay);
    adopt(m_values.DefaultShowChartInformation, m_baseline.DefaultShowChartInformation, d.DefaultShowChartInformation);
    adopt(m_values.DefaultShowBodyLatitude, m_baseline.DefaultShowBodyLatitude, d.DefaultShowBodyLatitude);
    adopt(m_values.PrimaryDirectionsOrientation, m_baseline.PrimaryDirectionsOrientation, d.PrimaryDirectionsOrientation);
    adopt(m_values.SolarArcDirectionsOrientation, m_baseline.SolarArcDirectionsOrientation, d.SolarArcDirectionsOrientation);
    adopt(m_values.SecondaryProgressionsOrientation, m_baseline.SecondaryProgressionsOrientation,
          d.SecondaryProgressionsOrientation);
    AdoptExternalTechniques(d);
    // The fields were assigned directly, without their setters. That avoids scheduling a commit,
    // but it means the views have to be told here.
    RaiseDisplayMirrorChanges();
}

// Each technique changed elsewhere: the members that differ from the facet go into the baseline
// (user rates compared as numbers, two not-a-number values equal), then the facet loads the
// document's values without scheduling a commit.
void ChartSettingsViewModel::AdoptExternalTechniques(const AS::ChartSettings& d) {
    // A not-a-number value never equals itself, so a plain comparison would report a change each
    // time. The baseline rate would then be overwritten, and a discard could no longer bring back
    // the rate from before the user's edit.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    {
        const SE::PrimaryDirectionSettings e = d.ToDirectionSettings();
        const SE::PrimaryDirectionSettings c = m_directionSettings->Settings();
        const std::int32_t y = d.DefaultDirectionMaxYears;
        // The year limit is compared separately because it is not part of the settings object.
        // Suppose the baseline is 90 and the user has applied 100: if the document still says 100,
        // the baseline stays at 90, but if another writer sets 120, both baseline and facet become
        // 120.
        if (!(e == c) || y != m_directionSettings->MaxYears()) {
            if (y != m_directionSettings->MaxYears()) m_baseline.DefaultDirectionMaxYears = y;
            if (e.Method() != c.Method()) m_baseline.DefaultDirectionMethod = e.Method();
            if (e.Frame() != c.Frame()) m_baseline.DefaultDirectionFrame = e.Frame();
            if (e.LatitudeMode() != c.LatitudeMode()) m_baseline.DefaultDirectionLatitudeMode = e.LatitudeMode();
            if (e.ConverseDefinition() != c.ConverseDefinition()) m_baseline.DefaultConverseDefinition = e.ConverseDefinition();
            if (e.Key() != c.Key()) m_baseline.DefaultDirectionKey = e.Key();
            if (!same(e.UserKeyRate(), c.UserKeyRate())) m_baseline.DefaultDirectionUserKeyRate = e.UserKeyRate();
            if (e.YearReckoning() != c.YearReckoning()) m_baseline.DefaultYearReckoning = e.YearReckoning();
            // Loading comes after the comparisons and replaces the facet's values as a whole.
            // Since c is a copy taken beforehand and the baseline is updated member by member, the
            // user's other edits can still be discarded.
            m_directionSettings->Load(e, y);
        }
    }
    {
        const SE::SolarArcDirectionSettings e = d.ToSolarArcSettings();
        const SE::SolarArcDirectionSettings c = m_solarArcSettings->Settings();
        const std::int32_t y = d.DefaultSolarArcMaxYears;
        // Same scheme as for the directions: compare with the facet, move just the differing
        // members into the baseline, then load. An untouched technique is skipped, so its editors
        // are not notified.
        if (!(e == c) || y != m_solarArcSettings->MaxYears()) {
            if (y != m_solarArcSettings->MaxYears()) m_baseline.DefaultSolarArcMaxYears = y;
            if (e.Rate() != c.Rate()) m_baseline.DefaultSolarArcRate = e.Rate();
            if (!same(e.UserRate(), c.UserRate())) m_baseline.DefaultSolarArcUserRate = e.UserRate();
            if (e.DayType() != c.DayType()) m_baseline.DefaultSolarArcDayType = e.DayType();
            if (e.ArcMultiple() != c.ArcMultiple()) m_baseline.DefaultSolarArcMultiple = e.ArcMultiple();
            if (e.YearReckoning() != c.YearReckoning()) m_baseline.DefaultSolarArcYearReckoning = e.YearReckoning();
            m_solarArcSettings->Load(e, y);
        }
    }
    {
        const SE::SecondaryProgressionSettings e = d.ToProgressionSettings();
        const SE::SecondaryProgressionSettings c = m_progressionSettings->Settings();
        const std::int32_t y = d.DefaultProgressionMaxYears;
        if (!(e == c) || y != m_progressionSettings->MaxYears()) {
            if (y != m_progressionSettings->MaxYears()) m_baseline.DefaultProgressionMaxYears = y;
            if (e.Rate() != c.Rate()) m_baseline.DefaultProgressionRate = e.Rate();
            if (!same(e.UserRate(), c.UserRate())) m_baseline.DefaultProgressionUserRate = e.UserRate();
            if (e.DayType() != c.DayType()) m_baseline.DefaultProgressionDayType = e.DayType();
            if (e.AngleMethod() != c.AngleMethod()) m_baseline.DefaultProgressedAngleMethod = e.AngleMethod();
            if (e.YearReckoning() != c.YearReckoning()) m_baseline.DefaultProgressionYearReckoning = e.YearReckoning();
            m_progressionSettings->Load(e, y);
        }
    }
}

void ChartSettingsViewModel::Locations_CollectionChanged() {
    // Raising the property is enough, because its getter searches the collection again. The saved
    // name is left alone even if its location has gone, so no commit is scheduled. Whether the
    // change came from this editor makes no difference here.
    HandleDocumentChanged([this](bool) { RaisePropertyChanged("SelectedDefaultLocation"); });
}

} // namespace Lumo::Controls::Charts::ViewModels
