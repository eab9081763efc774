/*
 * Keeps the editable settings of primary directions as separate fields and assembles them into one
 * settings object on demand. Six of them are edited through choice objects that read and write the
 * fields by callback; the key rate and the year limit have setters of their own. A user's change
 * raises notifications and then tells the owner, while Load replaces everything and notifies
 * bindings only.
 */
#include "Controls.Charts.ViewModels/PrimaryDirectionSettingsFacet.h"

#include "Controls.Charts.ViewModels/RatedTechniqueSettingsFacet.h"

#include <utility>

namespace Lumo::Controls::Charts::ViewModels {

using namespace SwissEphemeris;

// Each choice gets a reader, a writer and a follow-up for after a change. The lambdas capture
// this, so the choices work only with the object they were built in. Frame and key also raise the
// enabled flag that depends on them, before the owner is told.
PrimaryDirectionSettingsFacet::PrimaryDirectionSettingsFacet(const PrimaryDirectionSettings& settings,
                                                             std::int32_t maxYears, OwnerCallback owner)
    : m_owner(std::move(owner)), m_method(settings.Method()), m_frame(settings.Frame()),
      m_latitudeMode(settings.LatitudeMode()), m_converseDefinition(settings.ConverseDefinition()),
      m_key(settings.Key()), m_userKeyRate(settings.UserKeyRate()), m_yearReckoning(settings.YearReckoning()),
      m_maxYears(TechniqueSettingsRules::ClampMaxYears(maxYears)),
      m_methodChoice([this] { return m_method; }, [this](DirectionMethod v) { m_method = v; }, [this] { OnChanged(); }),
      m_frameChoice([this] { return m_frame; }, [this](DirectionFrame v) { m_frame = v; },
                    [this] {
                        RaisePropertyChanged("IsLatitudeModeEnabled");
                        OnChanged();
                    }),
      m_latitudeModeChoice([this] { return m_latitudeMode; }, [this](DirectionLatitudeMode v) { m_latitudeMode = v; },
                           [this] { OnChanged(); }),
      m_converseDefinitionChoice([this] { return m_converseDefinition; },
                                 [this](SwissEphemeris::ConverseDefinition v) { m_converseDefinition = v; },
                                 [this] { OnChanged(); }),
      m_keyChoice([this] { return m_key; }, [this](DirectionKey v) { m_key = v; },
                  [this] {
                      RaisePropertyChanged("IsUserKeyRateEnabled");
                      OnChanged();
                  }),
      m_yearReckoningChoice([this] { return m_yearReckoning; },
                            [this](SwissEphemeris::YearReckoning v) { m_yearReckoning = v; }, [this] { OnChanged(); }) {}

void PrimaryDirectionSettingsFacet::SetUserKeyRate(double value) {
    if (!TechniqueSettingsRules::AcceptsRate(value)) {
        // Nothing was stored, but the notification makes a bound editor read the old rate again
        // instead of keeping the refused entry.
        RaisePropertyChanged("UserKeyRate");
        return;
    }
    if (SetProperty(m_userKeyRate, value, "UserKeyRate")) OnChanged();
}

void PrimaryDirectionSettingsFacet::SetMaxYears(std::int32_t value) {
    if (!TechniqueSettingsRules::AcceptsMaxYears(value)) {
        RaisePropertyChanged("MaxYears");
        return;
    }
    // The year limit is not part of the settings object, so the owner is called directly and no
    // change of Settings is raised.
    if (SetProperty(m_maxYears, value, "MaxYears") && m_owner) m_owner();
}

bool PrimaryDirectionSettingsFacet::IsLatitudeModeEnabled() const noexcept { return m_frame == DirectionFrame::Zodiacal; }

bool PrimaryDirectionSettingsFacet::IsUserKeyRateEnabled() const noexcept { return m_key == DirectionKey::UserDefined; }

// Latitude mode and user rate are passed on even while their editors are disabled, so switching
// the frame or key away and back loses neither.
PrimaryDirectionSettings PrimaryDirectionSettingsFacet::Settings() const {
    return PrimaryDirectionSettings(m_method, m_frame, m_latitudeMode, m_converseDefinition, m_key, m_userKeyRate,
                                    m_yearReckoning);
}

// Stores all values before the first refresh, so a listener that reads Settings midway gets the
// complete new set. The owner is not called. A year limit out of range is clamped here, whereas
// SetMaxYears refuses it.
void PrimaryDirectionSettingsFacet::Load(const PrimaryDirectionSettings& settings, std::int32_t maxYears) {
    StoreValues(settings);
    m_maxYears = TechniqueSettingsRules::ClampMaxYears(maxYears);
    m_methodChoice.Refresh();
    m_frameChoice.Refresh();
    m_latitudeModeChoice.Refresh();
    m_converseDefinitionChoice.Refresh();
    m_keyChoice.Refresh();
    m_yearReckoningChoice.Refresh();
    // These have no choice object to refresh them, so they are raised by name.
    for (const char* name : {"UserKeyRate", "MaxYears", "IsLatitudeModeEnabled", "IsUserKeyRateEnabled", "Settings"})
        RaisePropertyChanged(name);
}

void PrimaryDirectionSettingsFacet::StoreValues(const PrimaryDirectionSettings& settings) {
    m_method = settings.Method();
    m_frame = settings.Frame();
    m_latitudeMode = settings.LatitudeMode();
    m_converseDefinition = settings.ConverseDefinition();
    m_key = settings.Key();
    m_userKeyRate = settings.UserKeyRate();
    m_yearReckoning = settings.YearReckoning();
}

// Settings is raised first, so bindings have the new value before the owner reacts. The owner may
// be empty.
void PrimaryDirectionSettingsFacet::OnChanged() {
    RaisePropertyChanged("Settings");
    if (m_owner) m_owner();
}

} // namespace Lumo::Controls::Charts::ViewModels
