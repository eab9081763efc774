#pragma once
// The editor of one chart kind's aspect settings: its ordered list of aspects (name, orb, colour,
// angles) and its parallel and contraparallel orbs and colours. Edits reach the two documents after
// the shared quiet period, so open charts of the kind follow them; Save, Reset, Close and the
// baseline behave as in every settings editor (SettingsEditorViewModel).
#include "AppServices.SwissEph/AspectSetting.h"
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsService.h"
#include "AppServices.SwissEph/Interfaces/IParallelAspectSettingsService.h"
#include "AppServices.SwissEph/ParallelAspectSettings.h"
#include "Common/ObservableList.h"
#include "Controls.Charts.ViewModels/AspectSettingItemViewModel.h"
#include "Controls.Charts.ViewModels/SettingsEditorViewModel.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class AspectSettingsViewModel final : public SettingsEditorViewModel {
public:
    using Row = std::shared_ptr<AspectSettingItemViewModel>;

    // Fails with an ArgumentException naming "parallelSettingsService" when the two services manage
    // different chart kinds.
    AspectSettingsViewModel(std::shared_ptr<AppServices::SwissEph::Interfaces::IChartAspectSettingsService> aspects,
                            std::shared_ptr<AppServices::SwissEph::Interfaces::IParallelAspectSettingsService> parallels,
                            Collaborators collaborators, QObject* parent = nullptr);
    ~AspectSettingsViewModel() override;

    AppServices::SwissEph::ChartType ChartType() const { return m_chartType; }
    QString WindowTitle() const;
    bool AreParallelsApplicable() const;
    bool IsOrbApplicable() const;
    bool HasSelection() const { return m_selected != nullptr; }

    ObservableList<Row>& Settings() noexcept { return m_settings; }
    const Row& SelectedSetting() const noexcept { return m_selected; }
    void SetSelectedSetting(Row row);

    std::optional<double> ParallelEclipticOrb() const { return m_parallelEclipticOrb; }
    std::optional<double> ParallelEquatorialOrb() const { return m_parallelEquatorialOrb; }
    std::optional<double> ContraparallelEclipticOrb() const { return m_contraparallelEclipticOrb; }
    std::optional<double> ContraparallelEquatorialOrb() const { return m_contraparallelEquatorialOrb; }
    // No value (an emptied field) keeps the orb and raises the property alone.
    void SetParallelEclipticOrb(std::optional<double> value) { SetOrb(m_parallelEclipticOrb, value, "ParallelEclipticOrb"); }
    void SetParallelEquatorialOrb(std::optional<double> value) { SetOrb(m_parallelEquatorialOrb, value, "ParallelEquatorialOrb"); }
    void SetContraparallelEclipticOrb(std::optional<double> value) {
        SetOrb(m_contraparallelEclipticOrb, value, "ContraparallelEclipticOrb");
    }
    void SetContraparallelEquatorialOrb(std::optional<double> value) {
        SetOrb(m_contraparallelEquatorialOrb, value, "ContraparallelEquatorialOrb");
    }
    const QColor& ParallelColor() const { return m_parallelColor; }
    const QColor& ContraparallelColor() const { return m_contraparallelColor; }
    void SetParallelColor(const QColor& value);
    void SetContraparallelColor(const QColor& value);

    RelayCommand<>& NewSettingCmd() { return *m_newCmd; }
    RelayCommand<>& DeleteSettingCmd() { return *m_deleteCmd; }

    // Moves a row (drag and keyboard reordering); indices outside the list or equal do nothing.
    void MoveSetting(int from, int to);

    // "New Aspect Setting", or that text with the first number from 2 that no row uses.
    QString BuildNewSettingName() const;

    // Binding descriptors. Read-write: SelectedSetting, the four orbs and the two colours.
    static const PropertyDescriptorPtr& WindowTitleProperty();
    static const PropertyDescriptorPtr& SettingsProperty();
    static const PropertyDescriptorPtr& AreParallelsApplicableProperty();
    static const PropertyDescriptorPtr& IsOrbApplicableProperty();
    static const PropertyDescriptorPtr& ResetToDefaultsCmdProperty();
    static const PropertyDescriptorPtr& SaveCmdProperty();
    static const PropertyDescriptorPtr& CloseWindowCmdProperty();
    static const PropertyDescriptorPtr& NewSettingCmdProperty();
    static const PropertyDescriptorPtr& DeleteSettingCmdProperty();
    static const PropertyDescriptorPtr& SelectedSettingProperty();
    static const PropertyDescriptorPtr& ParallelEclipticOrbProperty();
    static const PropertyDescriptorPtr& ParallelEquatorialOrbProperty();
    static const PropertyDescriptorPtr& ContraparallelEclipticOrbProperty();
    static const PropertyDescriptorPtr& ContraparallelEquatorialOrbProperty();
    static const PropertyDescriptorPtr& ParallelColorProperty();
    static const PropertyDescriptorPtr& ContraparallelColorProperty();

protected:
    void ApplyEdits() override;
    void ApplyBaseline() override;
    void ApplyDefaults() override;
    void Populate() override;
    QCoro::Task<void> SaveDocumentsAsync() override;
    void TakeBaselines() override;
    void Detach() override;
    void AfterDispose() override;
    QString SettingsPhrase() const override { return QStringLiteral("aspect settings"); }
    QString ResetQuestion() const override;

private:
    void PopulateFromService();
    void PopulateParallelsFromService();
    void SetOrb(double& field, std::optional<double> value, const char* name);
    void ExecuteNewSettingCmd();
    void ExecuteDeleteSettingCmd();
    void ClearRows();
    void TakeAspectBaseline();
    void TakeParallelBaseline();

    std::shared_ptr<AppServices::SwissEph::Interfaces::IChartAspectSettingsService> m_aspects;
    std::shared_ptr<AppServices::SwissEph::Interfaces::IParallelAspectSettingsService> m_parallels;
    AppServices::SwissEph::ChartType m_chartType;

    ObservableList<Row> m_settings;
    Row m_selected;
    double m_parallelEclipticOrb = 0;
    double m_parallelEquatorialOrb = 0;
    double m_contraparallelEclipticOrb = 0;
    double m_contraparallelEquatorialOrb = 0;
    QColor m_parallelColor;
    QColor m_contraparallelColor;

    std::vector<AppServices::SwissEph::AspectSetting> m_aspectBaseline;
    AppServices::SwissEph::ParallelAspectSettings m_parallelBaseline;

    std::unique_ptr<RelayCommand<>> m_newCmd;
    std::unique_ptr<RelayCommand<>> m_deleteCmd;
    EventSubscription<> m_aspectsChanged;
    EventSubscription<> m_parallelsChanged;
};

} // namespace Lumo::Controls::Charts::ViewModels
