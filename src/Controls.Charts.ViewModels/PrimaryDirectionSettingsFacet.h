#pragma once
// The editor of a primary-directions technique and the year limit of its directions list, owned by a
// primary directions chart and by the chart defaults editor. It keeps every value in its own fields,
// offers each enumeration through an EnumChoiceFacet and tells its owner of every accepted change
// through one callback; a refused value is not stored and only its own notification is raised, so a
// bound editor shows the stored value again. The latitude mode applies to the zodiacal frame only, the
// user key rate to the user-defined key only; a disabled setting keeps its stored value.
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.SwissEph/ViewModels/EnumChoiceFacet.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"

#include <cstdint>
#include <functional>

namespace Lumo::Controls::Charts::ViewModels {

class PrimaryDirectionSettingsFacet final : public ObservableObject {
public:
    using OwnerCallback = std::function<void()>;
    template <class E> using Choice = SwissEph::ViewModels::EnumChoiceFacet<E>;

    // `maxYears` is clamped into 1..360. `owner` is called after every accepted change (may be null).
    PrimaryDirectionSettingsFacet(const SwissEphemeris::PrimaryDirectionSettings& settings, std::int32_t maxYears,
                                  OwnerCallback owner);

    Choice<SwissEphemeris::DirectionMethod>& Method() noexcept { return m_methodChoice; }
    Choice<SwissEphemeris::DirectionFrame>& Frame() noexcept { return m_frameChoice; }
    Choice<SwissEphemeris::DirectionLatitudeMode>& LatitudeMode() noexcept { return m_latitudeModeChoice; }
    Choice<SwissEphemeris::ConverseDefinition>& ConverseDefinition() noexcept { return m_converseDefinitionChoice; }
    Choice<SwissEphemeris::DirectionKey>& Key() noexcept { return m_keyChoice; }
    Choice<SwissEphemeris::YearReckoning>& YearReckoning() noexcept { return m_yearReckoningChoice; }
    const Choice<SwissEphemeris::DirectionFrame>& Frame() const noexcept { return m_frameChoice; }

    // Degrees of arc per year of the user-defined key; refused unless finite and above 0.
    double UserKeyRate() const noexcept { return m_userKeyRate; }
    void SetUserKeyRate(double value);
    // 1 to 360; anything else is refused.
    std::int32_t MaxYears() const noexcept { return m_maxYears; }
    void SetMaxYears(std::int32_t value);

    bool IsLatitudeModeEnabled() const noexcept;
    bool IsUserKeyRateEnabled() const noexcept;
    // Built on every read through the technique's validating constructor.
    SwissEphemeris::PrimaryDirectionSettings Settings() const;

    // Replaces every value (the year limit clamped into 1..360) without telling the owner, and lets the
    // bound editors read everything again.
    void Load(const SwissEphemeris::PrimaryDirectionSettings& settings, std::int32_t maxYears);

    // Binding descriptors: the choices and flags read-only, UserKeyRate and MaxYears read-write.
    static const PropertyDescriptorPtr& MethodProperty();
    static const PropertyDescriptorPtr& FrameProperty();
    static const PropertyDescriptorPtr& LatitudeModeProperty();
    static const PropertyDescriptorPtr& ConverseDefinitionProperty();
    static const PropertyDescriptorPtr& KeyProperty();
    static const PropertyDescriptorPtr& YearReckoningProperty();
    static const PropertyDescriptorPtr& IsLatitudeModeEnabledProperty();
    static const PropertyDescriptorPtr& IsUserKeyRateEnabledProperty();
    static const PropertyDescriptorPtr& UserKeyRateProperty();
    static const PropertyDescriptorPtr& MaxYearsProperty();

private:
    void StoreValues(const SwissEphemeris::PrimaryDirectionSettings& settings);
    void OnChanged();

    OwnerCallback m_owner;
    SwissEphemeris::DirectionMethod m_method{};
    SwissEphemeris::DirectionFrame m_frame{};
    SwissEphemeris::DirectionLatitudeMode m_latitudeMode{};
    SwissEphemeris::ConverseDefinition m_converseDefinition{};
    SwissEphemeris::DirectionKey m_key{};
    double m_userKeyRate = 0.0;
    SwissEphemeris::YearReckoning m_yearReckoning{};
    std::int32_t m_maxYears = 1;
    // Built in this order, after the values they read.
    Choice<SwissEphemeris::DirectionMethod> m_methodChoice;
    Choice<SwissEphemeris::DirectionFrame> m_frameChoice;
    Choice<SwissEphemeris::DirectionLatitudeMode> m_latitudeModeChoice;
    Choice<SwissEphemeris::ConverseDefinition> m_converseDefinitionChoice;
    Choice<SwissEphemeris::DirectionKey> m_keyChoice;
    Choice<SwissEphemeris::YearReckoning> m_yearReckoningChoice;
};

} // namespace Lumo::Controls::Charts::ViewModels
