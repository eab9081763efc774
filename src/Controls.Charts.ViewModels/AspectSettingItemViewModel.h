#pragma once
// One aspect of the aspect settings editor's list: its name, orb, colour and angles as the editor's
// fields and number grid edit them. Every change tells the owning editor through the change
// callback (which schedules its commit).
#include "AppServices.SwissEph/AspectSetting.h"
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.SwissEph/CommandManagers/NumericItemsCommandManagerBase.h"
#include "PresentationServices/CollectionManagers/NumericItemsManager.h"
#include "PresentationServices/Collections/ObservantCollection.h"
#include "PresentationServices/ViewModels/ObservableDouble.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class AspectSettingItemViewModel final : public ObservableObject {
public:
    using Angle = PresentationServices::ViewModels::ObservableDouble;
    using AngleCollection = PresentationServices::Collections::ObservantCollection<Angle>;
    using AngleSelection = SwissEph::CommandManagers::NumericItemsCommandManagerBase::ElementList;

    AspectSettingItemViewModel(const AppServices::SwissEph::AspectSetting& setting, std::function<void()> changed);
    ~AspectSettingItemViewModel() override;

    // A row over a new setting with that name, orb 1, the default colour and no angles.
    static std::shared_ptr<AspectSettingItemViewModel> CreateNew(const QString& name, std::function<void()> changed);

    const QString& Name() const noexcept { return m_name; }
    void SetName(const QString& value);

    std::optional<double> Orb() const noexcept { return m_orb; }
    // No value (an emptied field) keeps the orb and only raises "Orb", so the field shows it again.
    void SetOrb(std::optional<double> value);

    const QColor& Color() const noexcept { return m_color; }
    void SetColor(const QColor& value);

    AngleCollection& Angles() noexcept { return m_angles; }
    // The angles as they go back into the settings: every value in [0, 360).
    const std::vector<double>& AngleList() const noexcept { return m_angleList; }

    // The row's own commands unless a view put others in their place (stored without notification;
    // nothing leaves the row without that command).
    const std::shared_ptr<ICommand<double>>& AddAngleCmd() const noexcept { return m_addAngleCmd; }
    void SetAddAngleCmd(std::shared_ptr<ICommand<double>> command) { m_addAngleCmd = std::move(command); }
    const std::shared_ptr<ICommand<AngleSelection>>& DeleteAnglesCmd() const noexcept { return m_deleteAnglesCmd; }
    void SetDeleteAnglesCmd(std::shared_ptr<ICommand<AngleSelection>> command) { m_deleteAnglesCmd = std::move(command); }

    AppServices::SwissEph::AspectSetting ToSetting() const;

    // "#AARRGGBB" in upper case.
    static QString ToColorHex(const QColor& color);
    // The colour that a stored text gives, or `fallback` when the text is absent or does not parse.
    static QColor ParseColor(const std::optional<std::string>& text, const QColor& fallback);
    static const QColor& DefaultColor();

    // Binding descriptors: Angles is read-only, the other five may be written.
    static const PropertyDescriptorPtr& NameProperty();
    static const PropertyDescriptorPtr& OrbProperty();
    static const PropertyDescriptorPtr& ColorProperty();
    static const PropertyDescriptorPtr& AnglesProperty();
    static const PropertyDescriptorPtr& AddAngleCmdProperty();
    static const PropertyDescriptorPtr& DeleteAnglesCmdProperty();

    // Stops following the angles and clears them.
    void Dispose();

private:
    void Angles_CollectionChanged();

    QString m_name;
    double m_orb = 0;
    QColor m_color;
    AngleCollection m_angles;
    std::vector<double> m_angleList;
    std::function<void()> m_changed;
    PresentationServices::CollectionManagers::NumericItemsManager m_numbers;
    std::unique_ptr<SwissEph::CommandManagers::ZodiacDegreesCommandManager> m_commands;
    std::shared_ptr<ICommand<double>> m_addAngleCmd;
    std::shared_ptr<ICommand<AngleSelection>> m_deleteAnglesCmd;
    EventSubscription<ListChange<std::shared_ptr<Angle>>> m_anglesSubscription;
    bool m_updating = false;
};

} // namespace Lumo::Controls::Charts::ViewModels
