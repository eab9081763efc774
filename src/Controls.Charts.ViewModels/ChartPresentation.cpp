/*
 * Joins the chart view models to the wheel library: appearances and texts come from the library's
 * static functions, with arguments passed on unchanged. The only state behind the results is the
 * theme pointer, which CreateAppearance reads on each call; no result is cached. A variant change
 * of the theme travels through a Qt connection to the ThemeChanged event, and the new colours
 * reach a chart only when CreateAppearance is called again. Appearances leave here inside a
 * QVariant, and AppearanceOf is the matching way to read them back.
 */
#include "Controls.Charts.ViewModels/ChartPresentation.h"

#include "Controls.Charts/Layout/BodyMetricsFormatter.h"
#include "Controls.Charts/Layout/ChartAppearanceFactory.h"
#include "Controls.Charts/Layout/ChartEntityDescriber.h"
#include "Controls.Charts/Layout/ChartInfoComposer.h"
#include "Controls.Charts/Layout/ChartThemePalette.h"
#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

using namespace Layout;

ChartPresentation::ChartPresentation(PresentationServices::ThemeManager* theme,
                                     std::shared_ptr<Logging::ILogger> logger)
    : m_theme(theme), m_logger(std::move(logger)) {
    // Passes the member because the parameter was already moved from in the initializer list, and
    // does so before connecting, so the first raise can already log a failing subscriber.
    m_themeChanged.SetLogger(m_logger);
    if (theme) {
        // The signal is emitted on the UI thread, where the charts live. Event logs and skips a
        // subscriber that throws; nothing at all may reach the theme manager that emits.
        QObject::connect(theme, &PresentationServices::ThemeManager::VariantChanged, &m_receiver,
                         [this](PresentationServices::ThemeVariant) {
                             try {
                                 m_themeChanged.Raise();
                             } catch (...) {
                                 // Without a logger the exception is still swallowed here, since
                                 // letting it go on would carry it into the emitting signal.
                                 if (m_logger)
                                     m_logger->LogError(std::current_exception(),
                                                        "Telling the charts of a theme change failed");
                             }
                         });
    }
}

ChartPresentation::~ChartPresentation() = default;

AspectColorMap ChartPresentation::BuildAspectColors(
    std::span<const AppServices::SwissEph::ResolvedAspect> resolved) const {
    // The factory takes a vector, so the span's elements are copied; the caller's storage is
    // needed only during this call.
    const auto colors = ChartAppearanceFactory::BuildAspectColors(
        std::vector<AppServices::SwissEph::ResolvedAspect>(resolved.begin(), resolved.end()));
    // A null result becomes an empty map, so callers get a map by value and have no null to check.
    return colors ? *colors : AspectColorMap{};
}

QVariant ChartPresentation::CreateAppearance(const AppServices::SwissEph::ChartSettings& settings,
                                             const AspectColorMap& aspectColors,
                                             const AppServices::SwissEph::ParallelAspectSettings& parallelSettings) const {
    // The palette is read now, so an appearance built after a theme switch carries the new colours.
    const ChartThemePalette palette = ChartThemePalette::Resolve(m_theme.data());
    // The colours are copied into a shared map of their own, so the appearance doesn't depend on
    // how long the caller keeps its map.
    const AppearancePtr appearance = ChartAppearanceFactory::Create(
        settings, std::make_shared<const AspectColorMap>(aspectColors), parallelSettings, palette);
    // Stores the ChartAppearance itself, not the AppearancePtr; AppearanceOf tests for exactly
    // this type and would give none for a stored pointer.
    return QVariant::fromValue(*appearance);
}

std::optional<ChartAppearance> ChartPresentation::AppearanceOf(const QVariant& value) {
    // The type must match exactly, with no conversion tried. Without this test, value() would
    // return a default-constructed appearance for an empty or foreign QVariant, and the caller
    // couldn't tell it from a real one.
    if (value.metaType() != QMetaType::fromType<ChartAppearance>()) return std::nullopt;
    return value.value<ChartAppearance>();
}

std::string ChartPresentation::Describe(const ChartEntity& entity, const ChartEntityDescriptionContext& context) const {
    return ChartEntityDescriber::Describe(entity, context);
}

std::string ChartPresentation::ComposeNatal(const std::string& heading, const std::string& locationName,
                                            const ChartEngine::ChartMoment& moment,
                                            const ChartEngine::ChartFrame& frame,
                                            std::optional<SwissEphemeris::HouseSystem> houseSystem) const {
    return ChartInfoComposer::ComposeNatal(heading, locationName, moment, frame, houseSystem);
}

std::string ChartPresentation::ComposeMundane(const std::string& locationName, const ChartEngine::ChartMoment& moment,
                                              const ChartEngine::ChartFrame& frame,
                                              std::optional<SwissEphemeris::HouseSystem> houseSystem) const {
    return ChartInfoComposer::ComposeMundane(locationName, moment, frame, houseSystem);
}

std::string ChartPresentation::ComposeTransit(const std::string& locationName, const ChartEngine::ChartMoment& moment,
                                              const std::string& natalRecordName,
                                              const std::string& natalLocationName,
                                              const ChartEngine::ChartMoment& natalMoment,
                                              const ChartEngine::ChartFrame& frame,
                                              std::optional<SwissEphemeris::HouseSystem> houseSystem) const {
    // The two moments share one type and the three names another, so a swapped pair would still
    // compile; the chart's own location and moment go before the natal ones.
    return ChartInfoComposer::ComposeTransit(locationName, moment, natalRecordName, natalLocationName, natalMoment,
                                             frame, houseSystem);
}

std::string ChartPresentation::FormatCoordinate(double longitude, ChartContracts::CoordinateDisplayFormat format,
                                                bool withSeconds) const {
    return CoordinateFormatter::Format(longitude, format, withSeconds);
}

std::string ChartPresentation::FormatPosition(double longitude, bool retrograde,
                                              ChartContracts::CoordinateDisplayFormat format) const {
    // The retrograde flag comes from the caller and is not worked out here, as only the longitude
    // is at hand.
    return BodyMetricsFormatter::FormatPosition(longitude, retrograde, format);
}

std::string ChartPresentation::FormatLatitude(double latitude, ChartContracts::CoordinateDisplayFormat format,
                                              bool withSeconds) const {
    return CoordinateFormatter::FormatLatitude(latitude, format, withSeconds);
}

std::string ChartPresentation::SpeedRow(const ChartEngine::ChartPoint& point) const {
    // Hands over the whole point but no coordinate format, unlike the position and latitude texts;
    // DistanceRow does the same.
    return BodyMetricsFormatter::SpeedRow(point);
}

std::string ChartPresentation::DistanceRow(const ChartEngine::ChartPoint& point) const {
    return BodyMetricsFormatter::DistanceRow(point);
}

} // namespace Lumo::Controls::Charts::ViewModels
