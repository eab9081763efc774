#pragma once
// The chart view models' window onto the wheel library, as the application uses it: the look comes
// from the wheel's appearance factory over the palette of the application's theme in force, and every
// text from the wheel's own composers and formatters, so a chart shows exactly what the wheel writes.
//
// The appearance is handed over as a `ChartAppearance` held by value in the QVariant: two appearances
// built from equal settings and palettes then compare equal, and a chart raises no change for a
// rebuild that changed nothing.
#include "Controls.Charts.ViewModels/IChartPresentation.h"
#include "Common/Logging.h"
#include "Controls.Charts/Layout/ChartAppearance.h"

#include <QObject>
#include <QPointer>

namespace Lumo::PresentationServices {
class ThemeManager;
}

namespace Lumo::Controls::Charts::ViewModels {

class ChartPresentation final : public IChartPresentation {
public:
    // The theme may be null (the wheel's default palette then applies, and the theme never changes).
    // When the theme manager goes away first, the default palette applies from then on. The logger
    // (optional) hears of a ThemeChanged subscriber that failed; the other subscribers still run.
    explicit ChartPresentation(PresentationServices::ThemeManager* theme,
                               std::shared_ptr<Logging::ILogger> logger = nullptr);
    ~ChartPresentation() override;

    ChartPresentation(const ChartPresentation&) = delete;
    ChartPresentation& operator=(const ChartPresentation&) = delete;

    AspectColorMap BuildAspectColors(std::span<const AppServices::SwissEph::ResolvedAspect> resolved) const override;
    QVariant CreateAppearance(const AppServices::SwissEph::ChartSettings& settings, const AspectColorMap& aspectColors,
                              const AppServices::SwissEph::ParallelAspectSettings& parallelSettings) const override;
    Event<>& ThemeChanged() override { return m_themeChanged; }

    std::string Describe(const ChartEntity& entity, const ChartEntityDescriptionContext& context) const override;
    std::string ComposeNatal(const std::string& heading, const std::string& locationName,
                             const ChartEngine::ChartMoment& moment, const ChartEngine::ChartFrame& frame,
                             std::optional<SwissEphemeris::HouseSystem> houseSystem) const override;
    std::string ComposeMundane(const std::string& locationName, const ChartEngine::ChartMoment& moment,
                               const ChartEngine::ChartFrame& frame,
                               std::optional<SwissEphemeris::HouseSystem> houseSystem) const override;
    std::string ComposeTransit(const std::string& locationName, const ChartEngine::ChartMoment& moment,
                               const std::string& natalRecordName, const std::string& natalLocationName,
                               const ChartEngine::ChartMoment& natalMoment, const ChartEngine::ChartFrame& frame,
                               std::optional<SwissEphemeris::HouseSystem> houseSystem) const override;
    std::string FormatCoordinate(double longitude, ChartContracts::CoordinateDisplayFormat format,
                                 bool withSeconds) const override;
    std::string FormatPosition(double longitude, bool retrograde,
                               ChartContracts::CoordinateDisplayFormat format) const override;
    std::string FormatLatitude(double latitude, ChartContracts::CoordinateDisplayFormat format,
                               bool withSeconds) const override;
    std::string SpeedRow(const ChartEngine::ChartPoint& point) const override;
    std::string DistanceRow(const ChartEngine::ChartPoint& point) const override;

    // The appearance a chart's QVariant holds; none when the value holds no appearance.
    static std::optional<Layout::ChartAppearance> AppearanceOf(const QVariant& value);

private:
    QPointer<PresentationServices::ThemeManager> m_theme;
    std::shared_ptr<Logging::ILogger> m_logger;
    // Receiver of the theme's change signal: destroyed with this object, which ends the connection.
    QObject m_receiver;
    Event<> m_themeChanged;
};

} // namespace Lumo::Controls::Charts::ViewModels
