#pragma once
// What a chart view model asks of the wheel library: the wheel's look for the chart's settings and
// the theme in force, and the texts the wheel and its pop-ups show (entity descriptions, chart
// information, body metrics). The wheel library implements it over its appearance factory, theme
// palette, describer, chart-information composer and formatters; the view models only call it, on
// the UI thread.
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/ParallelAspectSettings.h"
#include "AppServices.SwissEph/ResolvedAspect.h"
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartEngine/ChartFrame.h"
#include "ChartEngine/ChartMoment.h"
#include "ChartEngine/ChartPoint.h"
#include "Common/Event.h"
#include "Controls.Charts.ViewModels/ChartEntityDescriptionContext.h"
#include "Controls.Charts/Entities/ChartEntity.h"
#include "SwissEphemeris/HouseSystem.h"

#include <QRgb>
#include <QVariant>

#include <map>
#include <optional>
#include <span>
#include <string>

namespace Lumo::Controls::Charts::ViewModels {

// Colour (ARGB) of each aspect line by exact angle (degrees), as the wheel library keeps them.
using AspectColorMap = std::map<double, QRgb>;

class IChartPresentation {
public:
    virtual ~IChartPresentation() = default;

    // --- Look ---
    // The colour of every resolved aspect whose colour text parses; the others are left out.
    virtual AspectColorMap BuildAspectColors(std::span<const AppServices::SwissEph::ResolvedAspect> resolved) const = 0;
    // The wheel's appearance for these settings in the theme variant now in force. The value is
    // compared by value (QVariant equality of the wheel's appearance record).
    virtual QVariant CreateAppearance(const AppServices::SwissEph::ChartSettings& settings,
                                      const AspectColorMap& aspectColors,
                                      const AppServices::SwissEph::ParallelAspectSettings& parallelSettings) const = 0;
    // Raised on the UI thread after the application's theme variant changed.
    virtual Event<>& ThemeChanged() = 0;

    // --- Texts ---
    // The display text of a wheel entity (what the context menu copies).
    virtual std::string Describe(const ChartEntity& entity, const ChartEntityDescriptionContext& context) const = 0;
    // The chart-information text of a natal-moment chart.
    virtual std::string ComposeNatal(const std::string& heading, const std::string& locationName,
                                     const ChartEngine::ChartMoment& moment, const ChartEngine::ChartFrame& frame,
                                     std::optional<SwissEphemeris::HouseSystem> houseSystem) const = 0;
    // The chart-information text of a mundane chart.
    virtual std::string ComposeMundane(const std::string& locationName, const ChartEngine::ChartMoment& moment,
                                       const ChartEngine::ChartFrame& frame,
                                       std::optional<SwissEphemeris::HouseSystem> houseSystem) const = 0;
    // The chart-information text of a transit chart: the transiting place and moment, then the natal side.
    virtual std::string ComposeTransit(const std::string& locationName, const ChartEngine::ChartMoment& moment,
                                       const std::string& natalRecordName, const std::string& natalLocationName,
                                       const ChartEngine::ChartMoment& natalMoment, const ChartEngine::ChartFrame& frame,
                                       std::optional<SwissEphemeris::HouseSystem> houseSystem) const = 0;
    // A longitude (degrees) in the format, with or without seconds.
    virtual std::string FormatCoordinate(double longitude, ChartContracts::CoordinateDisplayFormat format,
                                         bool withSeconds) const = 0;
    // A longitude with seconds, followed by "R" when retrograde.
    virtual std::string FormatPosition(double longitude, bool retrograde,
                                       ChartContracts::CoordinateDisplayFormat format) const = 0;
    // A signed latitude (or declination).
    virtual std::string FormatLatitude(double latitude, ChartContracts::CoordinateDisplayFormat format,
                                       bool withSeconds) const = 0;
    // The speed row ("°/day") and the distance row (" AU") of a point, "—" where its kind shows none.
    virtual std::string SpeedRow(const ChartEngine::ChartPoint& point) const = 0;
    virtual std::string DistanceRow(const ChartEngine::ChartPoint& point) const = 0;
};

} // namespace Lumo::Controls::Charts::ViewModels
