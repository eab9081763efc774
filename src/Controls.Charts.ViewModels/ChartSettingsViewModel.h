#pragma once
// The editor of the default chart settings document: the defaults new charts start from (location,
// frame, orientation of each chart kind, house system, parallel display, coordinate format, display
// switches, the technique defaults of the three directed kinds) and the colours of signs and bodies.
// Edits reach the live document after the shared quiet period, so every open chart follows once per
// burst; Save, Reset, Close and the baseline behave as in every settings editor
// (SettingsEditorViewModel). A change another writer makes meanwhile is shown at once while the editor
// is clean and adopted value by value while it is dirty.
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/Interfaces/IChartSettingsService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "ChartContracts/ChartOrientation.h"
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartContracts/ParallelAspectDisplay.h"
#include "Common/ObservableList.h"
#include "Controls.Charts.ViewModels/ChartColorItemViewModel.h"
#include "Controls.Charts.ViewModels/HouseSystemItem.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionSettingsFacet.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionSettingsFacet.h"
#include "Controls.Charts.ViewModels/SolarArcSettingsFacet.h"
#include "Controls.Charts.ViewModels/SettingsEditorViewModel.h"
#include "Library/EnumItem.h"
#include "SwissEphemeris/CoordinateOrigin.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/ReferencePlane.h"
#include "SwissEphemeris/ZodiacSystem.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class ChartSettingsViewModel final : public SettingsEditorViewModel {
public:
    template <class E> using Item = Library::Enums::EnumItem<E>;
    using Row = std::shared_ptr<ChartColorItemViewModel>;
    using RowList = ObservableList<Row>;
    using Orientation = ChartContracts::ChartOrientation;
    using LocationPtr = std::shared_ptr<SwissEphemeris::Location>;

    // The orientation choices, one per chart kind, in the order of the kinds.
    enum class OrientationKind { Mundane, Natal, Transit, PrimaryDirections, SolarArcDirections, SecondaryProgressions };

    ChartSettingsViewModel(std::shared_ptr<AppServices::SwissEph::Interfaces::IChartSettingsService> settings,
                           std::shared_ptr<AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService> locations,
                           Collaborators collaborators, QObject* parent = nullptr);
    ~ChartSettingsViewModel() override;

    // --- the default location ---
    ObservableList<LocationPtr>& Locations() { return m_locations->Items(); }
    // The first location named exactly DefaultLocationName, else none.
    LocationPtr SelectedDefaultLocation() const;
    // None, or a location of the stored name, changes nothing.
    void SetSelectedDefaultLocation(const LocationPtr& location);
    const std::string& DefaultLocationName() const { return m_values.DefaultLocationName; }

    // --- choices (the item of the stored value; setting none or the stored value does nothing) ---
    const std::vector<Item<SwissEphemeris::ZodiacSystem>>& ZodiacSystemItems() const { return m_zodiacItems; }
    const Item<SwissEphemeris::ZodiacSystem>* SelectedDefaultZodiacSystemItem() const;
    void SetSelectedDefaultZodiacSystemItem(const Item<SwissEphemeris::ZodiacSystem>* item);
    std::string DefaultZodiacSystemName() const;

    const std::vector<Item<SwissEphemeris::CoordinateOrigin>>& CoordinateOriginItems() const { return m_originItems; }
    const Item<SwissEphemeris::CoordinateOrigin>* SelectedDefaultCoordinateOriginItem() const;
    void SetSelectedDefaultCoordinateOriginItem(const Item<SwissEphemeris::CoordinateOrigin>* item);
    std::string DefaultCoordinateOriginName() const;

    const std::vector<Item<SwissEphemeris::ReferencePlane>>& ReferencePlaneItems() const { return m_planeItems; }
    const Item<SwissEphemeris::ReferencePlane>* SelectedDefaultReferencePlaneItem() const;
    void SetSelectedDefaultReferencePlaneItem(const Item<SwissEphemeris::ReferencePlane>* item);
    std::string DefaultReferencePlaneName() const;

    // Equatorial charts show cycle angles: the format choice is then disabled and shows them, while
    // the stored format is kept (and written) unchanged.
    bool IsDefaultCoordinateFormatEnabled() const;
    ChartContracts::CoordinateDisplayFormat EffectiveDefaultCoordinateFormat() const;
    const std::vector<Item<ChartContracts::CoordinateDisplayFormat>>& CoordinateFormatItems() const { return m_formatItems; }
    const Item<ChartContracts::CoordinateDisplayFormat>* SelectedDefaultCoordinateFormatItem() const;
    void SetSelectedDefaultCoordinateFormatItem(const Item<ChartContracts::CoordinateDisplayFormat>* item);
    std::string DefaultCoordinateFormatName() const;

    const std::vector<HouseSystemItem>& HouseSystemItems() const { return m_houseItems; }
    const HouseSystemItem* SelectedDefaultHouseSystemItem() const;
    void SetSelectedDefaultHouseSystemItem(const HouseSystemItem* item);
    std::string DefaultHouseSystemName() const;

    const std::vector<Item<Orientation>>& OrientationItems() const { return m_orientationItems; }
    const Item<Orientation>* SelectedOrientationItem(OrientationKind kind) const;
    void SetSelectedOrientationItem(OrientationKind kind, const Item<Orientation>* item);
    std::string OrientationName(OrientationKind kind) const;
    // "SelectedNatalOrientationItem" and "NatalOrientationName" for the natal kind, and so on.
    static const char* SelectedOrientationPropertyName(OrientationKind kind);
    static const char* OrientationNamePropertyName(OrientationKind kind);

    const std::vector<Item<ChartContracts::ParallelAspectDisplay>>& ParallelAspectDisplayItems() const {
        return m_parallelItems;
    }
    const Item<ChartContracts::ParallelAspectDisplay>* SelectedDefaultParallelAspectDisplayItem() const;
    void SetSelectedDefaultParallelAspectDisplayItem(const Item<ChartContracts::ParallelAspectDisplay>* item);
    std::string DefaultParallelAspectDisplayName() const;

    bool DefaultShowChartInformation() const { return m_values.DefaultShowChartInformation; }
    void SetDefaultShowChartInformation(bool value);
    bool DefaultShowBodyLatitude() const { return m_values.DefaultShowBodyLatitude; }
    void SetDefaultShowBodyLatitude(bool value);

    // --- the technique defaults of the three directed kinds ---
    PrimaryDirectionSettingsFacet& DirectionSettings() { return *m_directionSettings; }
    SolarArcSettingsFacet& SolarArcSettings() { return *m_solarArcSettings; }
    SecondaryProgressionSettingsFacet& ProgressionSettings() { return *m_progressionSettings; }

    // --- colours: each group dealt eight rows to the left list, the rest to the right one ---
    RowList& SignColorsLeft() { return m_signLeft; }
    RowList& SignColorsRight() { return m_signRight; }
    RowList& DiurnalAngleColorsLeft() { return m_angleLeft; }
    RowList& DiurnalAngleColorsRight() { return m_angleRight; }
    RowList& PlanetColorsLeft() { return m_planetLeft; }
    RowList& PlanetColorsRight() { return m_planetRight; }
    RowList& OtherBodyColorsLeft() { return m_otherLeft; }
    RowList& OtherBodyColorsRight() { return m_otherRight; }
    RowList& UranianColorsLeft() { return m_uranianLeft; }
    RowList& UranianColorsRight() { return m_uranianRight; }

    // The twelve sign rows, the body rows (ending with "All Other Bodies") and the body numbers of
    // the body rows (without "All Other Bodies"), in population order.
    const std::vector<Row>& SignRows() const { return m_signRows; }
    const std::vector<Row>& BodyRows() const { return m_bodyRows; }
    const std::vector<std::int32_t>& BodyNumbers() const { return m_bodyNumbers; }
    const Row& DefaultBodyRow() const { return m_defaultBodyRow; }

    static const std::vector<std::int32_t>& DiurnalAngleNumbers();
    static const std::vector<std::int32_t>& PlanetNumbers();
    static const std::vector<std::int32_t>& OtherBodyNumbers();
    static const std::vector<std::int32_t>& UranianNumbers();

    // Binding descriptors. Read-write: the selections, SelectedDefaultLocation and the two display
    // flags; the rest is read-only. The choice lists step as pointers to the view model's own lists,
    // so a selection is one of their items.
    static const PropertyDescriptorPtr& ResetToDefaultsCmdProperty();
    static const PropertyDescriptorPtr& SaveCmdProperty();
    static const PropertyDescriptorPtr& CloseWindowCmdProperty();
    static const PropertyDescriptorPtr& LocationsProperty();
    static const PropertyDescriptorPtr& SelectedDefaultLocationProperty();
    static const PropertyDescriptorPtr& DefaultLocationNameProperty();
    static const PropertyDescriptorPtr& ZodiacSystemItemsProperty();
    static const PropertyDescriptorPtr& SelectedDefaultZodiacSystemItemProperty();
    static const PropertyDescriptorPtr& DefaultZodiacSystemNameProperty();
    static const PropertyDescriptorPtr& CoordinateOriginItemsProperty();
    static const PropertyDescriptorPtr& SelectedDefaultCoordinateOriginItemProperty();
    static const PropertyDescriptorPtr& DefaultCoordinateOriginNameProperty();
    static const PropertyDescriptorPtr& ReferencePlaneItemsProperty();
    static const PropertyDescriptorPtr& SelectedDefaultReferencePlaneItemProperty();
    static const PropertyDescriptorPtr& DefaultReferencePlaneNameProperty();
    static const PropertyDescriptorPtr& HouseSystemItemsProperty();
    static const PropertyDescriptorPtr& SelectedDefaultHouseSystemItemProperty();
    static const PropertyDescriptorPtr& DefaultHouseSystemNameProperty();
    static const PropertyDescriptorPtr& ParallelAspectDisplayItemsProperty();
    static const PropertyDescriptorPtr& SelectedDefaultParallelAspectDisplayItemProperty();
    static const PropertyDescriptorPtr& DefaultParallelAspectDisplayNameProperty();
    static const PropertyDescriptorPtr& CoordinateFormatItemsProperty();
    static const PropertyDescriptorPtr& SelectedDefaultCoordinateFormatItemProperty();
    static const PropertyDescriptorPtr& DefaultCoordinateFormatNameProperty();
    static const PropertyDescriptorPtr& IsDefaultCoordinateFormatEnabledProperty();
    static const PropertyDescriptorPtr& OrientationItemsProperty();
    // The selection and the display name of one chart kind's orientation.
    static const PropertyDescriptorPtr& SelectedOrientationItemProperty(OrientationKind kind);
    static const PropertyDescriptorPtr& OrientationNameProperty(OrientationKind kind);
    static const PropertyDescriptorPtr& SelectedMundaneOrientationItemProperty();
    static const PropertyDescriptorPtr& MundaneOrientationNameProperty();
    static const PropertyDescriptorPtr& SelectedNatalOrientationItemProperty();
    static const PropertyDescriptorPtr& NatalOrientationNameProperty();
    static const PropertyDescriptorPtr& SelectedTransitOrientationItemProperty();
    static const PropertyDescriptorPtr& TransitOrientationNameProperty();
    static const PropertyDescriptorPtr& SelectedPrimaryDirectionsOrientationItemProperty();
    static const PropertyDescriptorPtr& PrimaryDirectionsOrientationNameProperty();
    static const PropertyDescriptorPtr& SelectedSolarArcDirectionsOrientationItemProperty();
    static const PropertyDescriptorPtr& SolarArcDirectionsOrientationNameProperty();
    static const PropertyDescriptorPtr& SelectedSecondaryProgressionsOrientationItemProperty();
    static const PropertyDescriptorPtr& SecondaryProgressionsOrientationNameProperty();
    static const PropertyDescriptorPtr& DefaultShowBodyLatitudeProperty();
    static const PropertyDescriptorPtr& DefaultShowChartInformationProperty();
    static const PropertyDescriptorPtr& DirectionSettingsProperty();
    static const PropertyDescriptorPtr& SolarArcSettingsProperty();
    static const PropertyDescriptorPtr& ProgressionSettingsProperty();
    static const PropertyDescriptorPtr& SignColorsLeftProperty();
    static const PropertyDescriptorPtr& SignColorsRightProperty();
    static const PropertyDescriptorPtr& DiurnalAngleColorsLeftProperty();
    static const PropertyDescriptorPtr& DiurnalAngleColorsRightProperty();
    static const PropertyDescriptorPtr& PlanetColorsLeftProperty();
    static const PropertyDescriptorPtr& PlanetColorsRightProperty();
    static const PropertyDescriptorPtr& OtherBodyColorsLeftProperty();
    static const PropertyDescriptorPtr& OtherBodyColorsRightProperty();
    static const PropertyDescriptorPtr& UranianColorsLeftProperty();
    static const PropertyDescriptorPtr& UranianColorsRightProperty();

protected:
    void ApplyEdits() override;
    void ApplyBaseline() override;
    void ApplyDefaults() override;
    void Populate() override;
    QCoro::Task<void> SaveDocumentsAsync() override;
    void TakeBaselines() override;
    QCoro::Task<void> AfterRevertAsync() override;
    void AfterDisposeRevert() override;
    void OnSaved() override { m_changedElsewhere = false; }
    void Detach() override;
    QString SettingsPhrase() const override { return QStringLiteral("chart settings"); }
    QString ResetQuestion() const override;

private:
    template <class E>
    static const Item<E>* FindItem(const std::vector<Item<E>>& items, E value);
    // Stores a new choice, raises `names` in order and schedules the commit; none or the stored value
    // does nothing.
    template <class E>
    void SetChoice(E& field, const Item<E>* item, std::initializer_list<const char*> names);
    ChartContracts::ChartOrientation& OrientationField(OrientationKind kind);
    ChartContracts::ChartOrientation OrientationValue(OrientationKind kind) const;

    void PopulateFromService();
    void PopulateSignRows(const AppServices::SwissEph::ChartSettings& document,
                          const AppServices::SwissEph::ChartSettings& defaults);
    void PopulateBodyRows(const AppServices::SwissEph::ChartSettings& document,
                          const AppServices::SwissEph::ChartSettings& defaults);
    void AddBodyRow(std::int32_t number, const QString& label, const AppServices::SwissEph::ChartSettings& document,
                    const QColor& fallback);
    void PopulateBodyTabColumns();
    static void DistributeColumns(RowList& left, RowList& right, const std::vector<Row>& rows);
    void CopyScalars(const AppServices::SwissEph::ChartSettings& document);
    void LoadFacets(const AppServices::SwissEph::ChartSettings& document);
    void AdoptExternalTechniques(const AppServices::SwissEph::ChartSettings& document);
    void RaiseDisplayMirrorChanges();

    void OnDocumentChanged(bool wasOwnApply);
    void AdoptOutsideChange(const AppServices::SwissEph::ChartSettings& document);
    void Locations_CollectionChanged();

    std::shared_ptr<AppServices::SwissEph::Interfaces::IChartSettingsService> m_service;
    std::shared_ptr<AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService> m_locations;

    // The editor's own values of the scalar settings (its colours live in the rows).
    AppServices::SwissEph::ChartSettings m_values;
    AppServices::SwissEph::ChartSettings m_baseline;
    bool m_changedElsewhere = false;

    std::vector<Item<SwissEphemeris::ZodiacSystem>> m_zodiacItems;
    std::vector<Item<SwissEphemeris::CoordinateOrigin>> m_originItems;
    std::vector<Item<SwissEphemeris::ReferencePlane>> m_planeItems;
    std::vector<Item<ChartContracts::CoordinateDisplayFormat>> m_formatItems;
    std::vector<HouseSystemItem> m_houseItems;
    std::vector<Item<Orientation>> m_orientationItems;
    std::vector<Item<ChartContracts::ParallelAspectDisplay>> m_parallelItems;

    std::vector<Row> m_signRows;
    std::vector<Row> m_bodyRows;
    std::vector<std::int32_t> m_bodyNumbers;
    Row m_defaultBodyRow;
    RowList m_signLeft, m_signRight, m_angleLeft, m_angleRight, m_planetLeft, m_planetRight, m_otherLeft, m_otherRight,
        m_uranianLeft, m_uranianRight;

    std::unique_ptr<SolarArcSettingsFacet> m_solarArcSettings;
    std::unique_ptr<SecondaryProgressionSettingsFacet> m_progressionSettings;
    std::unique_ptr<PrimaryDirectionSettingsFacet> m_directionSettings;

    EventSubscription<> m_documentChanged;
    EventSubscription<ListChange<LocationPtr>> m_locationsChanged;
};

} // namespace Lumo::Controls::Charts::ViewModels
