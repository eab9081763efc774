/*
 * Holds one aspect setting in editable form and turns it back into a setting on request. Edits
 * arrive through the setters or as changes to the angle collection, and both routes end in the
 * m_changed callback. The angles exist twice: as observable items for the view and as the plain
 * m_angleList, which the collection handler refreshes and ToSetting reads.
 */
#include "Controls.Charts.ViewModels/AspectSettingItemViewModel.h"

#include "Controls.Charts.ViewModels/ColorHex.h"

namespace Lumo::Controls::Charts::ViewModels {

const QColor& AspectSettingItemViewModel::DefaultColor() {
    // Parsed once, on the first call, which lets the function return a reference that stays valid.
    // The text is alpha first: FF is opaque, and three times 80 is a mid grey.
    static const QColor color = QColor::fromString(QStringLiteral("#FF808080"));
    return color;
}

QColor AspectSettingItemViewModel::ParseColor(const std::optional<std::string>& text, const QColor& fallback) {
    if (!text) return fallback;
    const QColor parsed = QColor::fromString(QString::fromStdString(*text));
    return parsed.isValid() ? parsed : fallback;
}

QString AspectSettingItemViewModel::ToColorHex(const QColor& color) {
    return ArgbHexOf(color);
}

AspectSettingItemViewModel::AspectSettingItemViewModel(const AppServices::SwissEph::AspectSetting& setting,
                                                       std::function<void()> changed)
    : m_name(QString::fromStdString(setting.Name.value_or(std::string()))), m_orb(setting.Orb),
      m_color(ParseColor(setting.ColorHex, DefaultColor())), m_changed(std::move(changed)) {
    const std::vector<double> angles = setting.Angles.value_or(std::vector<double>());
    m_numbers.PopulateNumericItems(angles, m_angles);
    m_angleList = angles;
    m_commands = std::make_unique<SwissEph::CommandManagers::ZodiacDegreesCommandManager>([] { return false; }, m_angles);
    // The lambdas capture this row and use its m_commands, so the command may be run only while
    // the row is alive, even if someone else still shares it.
    m_addAngleCmd = std::make_shared<RelayCommand<double>>(
        [this](const double& value) { m_commands->ExecuteAddItemCmd(value); },
        [this](const double& value) { return m_commands->CanExecuteAddItemCmd(value); });
    m_deleteAnglesCmd = std::make_shared<RelayCommand<AngleSelection>>(
        [this](const AngleSelection& list) { m_commands->ExecuteDeleteItemCmd(list); },
        [this](const AngleSelection& list) { return m_commands->CanExecuteDeleteItemCmd(list); });
    // Subscribed last, so filling m_angles above does not count as an edit or call the owner.
    m_anglesSubscription = EventSubscription<ListChange<std::shared_ptr<Angle>>>(
        m_angles.CollectionChanged, [this](const auto&) { Angles_CollectionChanged(); });
}

// Stops angle events before any member is destroyed, so the handler cannot run on a partly
// destroyed row.
AspectSettingItemViewModel::~AspectSettingItemViewModel() { m_anglesSubscription.Reset(); }

std::shared_ptr<AspectSettingItemViewModel> AspectSettingItemViewModel::CreateNew(const QString& name,
                                                                                 std::function<void()> changed) {
    // The default colour travels as text, "#FF808080", and the constructor parses it back, so new
    // and stored rows take the same path.
    AppServices::SwissEph::AspectSetting setting(name.toStdString(), 1.0, ToColorHex(DefaultColor()).toStdString(),
                                                 std::vector<double>());
    return std::make_shared<AspectSettingItemViewModel>(setting, std::move(changed));
}

void AspectSettingItemViewModel::SetName(const QString& value) {
    if (SetProperty(m_name, value, "Name") && m_changed) m_changed();
}

void AspectSettingItemViewModel::SetOrb(std::optional<double> value) {
    if (!value) {
        RaisePropertyChanged("Orb");
        return;
    }
    // Setting an equal orb, such as 1.0 over 1.0, raises nothing and does not call the owner.
    if (*value == m_orb) return;
    RaisePropertyChanging("Orb");
    m_orb = *value;
    RaisePropertyChanged("Orb");
    // Called after the value is stored, so an owner that calls ToSetting from the callback gets
    // the new orb.
    if (m_changed) m_changed();
}

void AspectSettingItemViewModel::SetColor(const QColor& value) {
    if (SetProperty(m_color, value, "Color") && m_changed) m_changed();
}

void AspectSettingItemViewModel::Angles_CollectionChanged() {
    // Bringing an angle into range edits it, whose reset comes back here while the rewrite runs.
    if (m_updating) return;
    m_updating = true;
    try {
        m_numbers.UpdateNumericItems360(m_angles, m_angleList);
    } catch (...) {
        // Without this reset, an exception would leave the flag set and every later angle edit
        // would be ignored.
        m_updating = false;
        throw;
    }
    m_updating = false;
    // Nested events return early above, so one edit reports once, after m_angleList is up to date.
    if (m_changed) m_changed();
}

AppServices::SwissEph::AspectSetting AspectSettingItemViewModel::ToSetting() const {
    return AppServices::SwissEph::AspectSetting(m_name.toStdString(), m_orb, ToColorHex(m_color).toStdString(),
                                                m_angleList);
}

void AspectSettingItemViewModel::Dispose() {
    // Must precede the clearing, which would otherwise reach the handler and be reported to the
    // owner as an edit. m_angleList is left as it was.
    m_anglesSubscription.Reset();
    m_angles.Clear();
}

} // namespace Lumo::Controls::Charts::ViewModels
