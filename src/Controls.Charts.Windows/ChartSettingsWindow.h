#pragma once
// The modeless window in which the user edits the default chart settings: the General tab (default
// location, frame, orientations, house system, parallel display, coordinate format, display
// switches), the Directions & Progressions tab (the directed kinds' orientations and technique
// defaults) and the Colors tab (every sign and body colour), above Reset, Save and Close.
//
// ChartSettingsWindowManager keeps at most one such window.
#include "AppServices.SwissEph/Interfaces/IChartSettingsService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "Common/Logging.h"
#include "Controls.Charts.Panels/PanelBindings.h"
#include "Controls.Charts.ViewModels/ChartSettingsViewModel.h"
#include "Controls.Charts.Windows/SettingsWindowBase.h"
#include "Controls.SwissEph/ViewModels/EnumChoiceFacet.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QTabWidget;

namespace Lumo::Controls::Core {
class Dropdown;
class NumericTextBox;
class PositiveIntegerTextBox;
} // namespace Lumo::Controls::Core

namespace Lumo::Controls::Charts::Windows {

class ChartSettingsWindow final : public SettingsWindowBase {
    Q_OBJECT
public:
    static constexpr int CaptionWidth = 130;
    using EditorFactory = std::function<std::unique_ptr<ViewModels::ChartSettingsViewModel>(QWidget* owner)>;

    explicit ChartSettingsWindow(const EditorFactory& createEditor, QWidget* parent = nullptr);
    ~ChartSettingsWindow() override;

    ViewModels::ChartSettingsViewModel* ViewModel() const;

private:
    QWidget* BuildGeneralTab();
    QWidget* BuildDirectionsTab();
    QWidget* BuildColorsTab();
    QWidget* BuildColorList(const QString& name, const PropertyDescriptorPtr& rowsProperty);
    // A captioned row of a settings grid (caption column 130, rows 10 apart).
    void AddRow(QGridLayout* grid, const QString& caption, QWidget* input);
    Core::Dropdown* NewDropdown(const QString& name, QWidget* parent);
    // A captioned drop-down of one choice of the editor: its list, its selection and its display
    // name, with the enabling first where the row depends on another setting.
    template <class TItem>
    Core::Dropdown* ChoiceRow(QGridLayout* grid, const QString& caption, const QString& name,
                              const Panels::BindingPath& items, const Panels::BindingPath& selected,
                              const Panels::BindingPath& text,
                              const std::optional<Panels::BindingPath>& isEnabled = std::nullopt);
    // The same for the choice facet that `facet` leads to.
    template <class E>
    Core::Dropdown* FacetChoiceRow(QGridLayout* grid, const QString& caption, const QString& name,
                                   const Panels::BindingPath& facet,
                                   const std::optional<Panels::BindingPath>& isEnabled = std::nullopt);
    void OrientationRow(QGridLayout* grid, const QString& caption, const QString& name,
                        ViewModels::ChartSettingsViewModel::OrientationKind kind);
    // A rate box (range first, then the two-way number) and a Max Years box (1 to 360).
    Core::NumericTextBox* RateBox(const QString& name, double min, double max, const Panels::BindingPath& rate);
    Core::PositiveIntegerTextBox* MaxYearsBox(const QString& name, const Panels::BindingPath& maxYears);

    ViewModels::ChartSettingsViewModel* m_viewModel = nullptr;
    QTabWidget* m_tabs = nullptr;
    Panels::PanelBindings m_bindings;
};

class ChartSettingsWindowManager {
public:
    ChartSettingsWindowManager() = delete;

    // Opens the window, or brings the open one to the front. With an owner (the main window) the
    // window is shown owned by it.
    static ChartSettingsWindow* Show(std::shared_ptr<AppServices::SwissEph::Interfaces::IChartSettingsService> settings,
                                     std::shared_ptr<AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService> locations,
                                     std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                                     std::shared_ptr<Logging::ILogger> logger, QWidget* owner);
    // The open window, or null.
    static ChartSettingsWindow* Current();

private:
    static QPointer<ChartSettingsWindow>& Remembered();
};

} // namespace Lumo::Controls::Charts::Windows
