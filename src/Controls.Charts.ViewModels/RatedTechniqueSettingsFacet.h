#pragma once
// What the technique editors of the directed charts share: the rules for a technique's rate and for
// the year limit of a directions list, and the editor of a technique made of a rate, a user rate, a
// day type, one more choice and a year reckoning (solar arc directions, secondary progressions).
//
// The editor keeps every value in its own fields, offers each enumeration through an
// EnumChoiceFacet and tells its owner of every accepted change through one callback. A refused value
// is not stored: only its own notification is raised, so a bound editor shows the stored value again.
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.SwissEph/ViewModels/EnumChoiceFacet.h"
#include "SwissEphemeris/ProgressionDayType.h"
#include "SwissEphemeris/YearReckoning.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

namespace Lumo::Controls::Charts::ViewModels {

namespace TechniqueSettingsRules {
inline constexpr std::int32_t MinMaxYears = 1;
inline constexpr std::int32_t MaxMaxYears = 360;

// A year limit given by a caller (a saved chart, the chart defaults) is brought into 1..360.
constexpr std::int32_t ClampMaxYears(std::int32_t years) noexcept {
    return years < MinMaxYears ? MinMaxYears : (years > MaxMaxYears ? MaxMaxYears : years);
}
// A year limit the user types is taken only inside 1..360.
constexpr bool AcceptsMaxYears(std::int32_t years) noexcept { return years >= MinMaxYears && years <= MaxMaxYears; }
// A rate the user types (degrees of arc per year, or days per year) must be a finite number above 0.
inline bool AcceptsRate(double rate) noexcept { return std::isfinite(rate) && rate > 0.0; }
} // namespace TechniqueSettingsRules

// Traits: Facet (the kind's editor, derived from this class, with `Rate()` giving RateChoice()),
// Settings (the technique value, built as Settings(rate, userRate, dayType, third, yearReckoning)),
// Rate, Third, `static Third ThirdOf(const Settings&)` and `static bool DayTypeApplies(Rate)`.
template <class Traits>
class RatedTechniqueSettingsFacet : public ObservableObject {
public:
    using SettingsValue = typename Traits::Settings;
    using Rate = typename Traits::Rate;
    using Third = typename Traits::Third;
    using OwnerCallback = std::function<void()>;
    template <class E> using Choice = SwissEph::ViewModels::EnumChoiceFacet<E>;

    Choice<Rate>& RateChoice() noexcept { return m_rateChoice; }
    Choice<SwissEphemeris::ProgressionDayType>& DayType() noexcept { return m_dayTypeChoice; }
    Choice<SwissEphemeris::YearReckoning>& YearReckoning() noexcept { return m_yearReckoningChoice; }

    double UserRate() const noexcept { return m_userRate; }
    void SetUserRate(double value) {
        if (!TechniqueSettingsRules::AcceptsRate(value)) {
            RaisePropertyChanged("UserRate");
            return;
        }
        if (SetProperty(m_userRate, value, "UserRate")) OnChanged();
    }

    std::int32_t MaxYears() const noexcept { return m_maxYears; }
    void SetMaxYears(std::int32_t value) {
        if (!TechniqueSettingsRules::AcceptsMaxYears(value)) {
            RaisePropertyChanged("MaxYears");
            return;
        }
        if (SetProperty(m_maxYears, value, "MaxYears") && m_owner) m_owner();
    }

    bool IsUserRateEnabled() const noexcept { return m_rate == Rate::UserDefined; }
    bool IsDayTypeEnabled() const noexcept { return Traits::DayTypeApplies(m_rate); }

    // Built on every read; throws what the technique's own constructor throws (a user-defined rate
    // without a positive user rate, which this editor never stores).
    SettingsValue CurrentSettings() const { return SettingsValue(m_rate, m_userRate, m_dayType, m_third, m_yearReckoning); }

    // Binding descriptors of the kind's editor (Traits::Facet): the choices and flags read-only,
    // UserRate and MaxYears read-write. The kind declares the descriptor of its third choice.
    static const PropertyDescriptorPtr& RateProperty();
    static const PropertyDescriptorPtr& DayTypeProperty();
    static const PropertyDescriptorPtr& YearReckoningProperty();
    static const PropertyDescriptorPtr& IsUserRateEnabledProperty();
    static const PropertyDescriptorPtr& IsDayTypeEnabledProperty();
    static const PropertyDescriptorPtr& UserRateProperty();
    static const PropertyDescriptorPtr& MaxYearsProperty();

    // Replaces every value (the year limit clamped into 1..360) without telling the owner, and lets the
    // bound editors read everything again.
    void Load(const SettingsValue& settings, std::int32_t maxYears) {
        m_rate = settings.Rate();
        m_userRate = settings.UserRate();
        m_dayType = settings.DayType();
        m_third = Traits::ThirdOf(settings);
        m_yearReckoning = settings.YearReckoning();
        m_maxYears = TechniqueSettingsRules::ClampMaxYears(maxYears);
        m_rateChoice.Refresh();
        m_dayTypeChoice.Refresh();
        m_thirdChoice.Refresh();
        m_yearReckoningChoice.Refresh();
        for (const char* name : {"UserRate", "MaxYears", "IsUserRateEnabled", "IsDayTypeEnabled", "Settings"})
            RaisePropertyChanged(name);
    }

protected:
    RatedTechniqueSettingsFacet(const SettingsValue& settings, std::int32_t maxYears, OwnerCallback owner)
        : m_owner(std::move(owner)), m_rate(settings.Rate()), m_userRate(settings.UserRate()),
          m_dayType(settings.DayType()), m_third(Traits::ThirdOf(settings)),
          m_yearReckoning(settings.YearReckoning()), m_maxYears(TechniqueSettingsRules::ClampMaxYears(maxYears)),
          m_rateChoice([this] { return m_rate; }, [this](Rate v) { m_rate = v; },
                       [this] {
                           RaisePropertyChanged("IsUserRateEnabled");
                           RaisePropertyChanged("IsDayTypeEnabled");
                           OnChanged();
                       }),
          m_dayTypeChoice([this] { return m_dayType; }, [this](SwissEphemeris::ProgressionDayType v) { m_dayType = v; },
                          [this] { OnChanged(); }),
          m_thirdChoice([this] { return m_third; }, [this](Third v) { m_third = v; }, [this] { OnChanged(); }),
          m_yearReckoningChoice([this] { return m_yearReckoning; },
                                [this](SwissEphemeris::YearReckoning v) { m_yearReckoning = v; },
                                [this] { OnChanged(); }) {}

    Choice<Third>& ThirdChoice() noexcept { return m_thirdChoice; }

private:
    void OnChanged() {
        RaisePropertyChanged("Settings");
        if (m_owner) m_owner();
    }

    OwnerCallback m_owner;
    Rate m_rate;
    double m_userRate;
    SwissEphemeris::ProgressionDayType m_dayType;
    Third m_third;
    SwissEphemeris::YearReckoning m_yearReckoning;
    std::int32_t m_maxYears;
    // Built in this order, after the values they read.
    Choice<Rate> m_rateChoice;
    Choice<SwissEphemeris::ProgressionDayType> m_dayTypeChoice;
    Choice<Third> m_thirdChoice;
    Choice<SwissEphemeris::YearReckoning> m_yearReckoningChoice;
};

} // namespace Lumo::Controls::Charts::ViewModels
