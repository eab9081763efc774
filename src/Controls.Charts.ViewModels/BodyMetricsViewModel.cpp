/*
 * Turns one chart point into labelled display texts and exposes them to data binding. The
 * constructor fixes the body, ring and title and then calls Update, which later calls repeat with
 * newer points. Update chooses the labels itself and leaves number formatting to the shared
 * presentation object. Its results go through the property setters, so bound views hear of changed
 * texts.
 */
#include "Controls.Charts.ViewModels/BodyMetricsViewModel.h"

namespace Lumo::Controls::Charts::ViewModels {

using ChartContracts::CoordinateDisplayFormat;
using SwissEphemeris::ReferencePlane;

// The presentation must not be null, because Update uses it unchecked. Only a point of the Natal
// group gets the "Natal " prefix; other groups share the plain title.
BodyMetricsViewModel::BodyMetricsViewModel(const ChartEngine::ChartPoint& point, ReferencePlane referencePlane,
                                           CoordinateDisplayFormat coordinateFormat,
                                           std::shared_ptr<const IChartPresentation> presentation)
    : m_presentation(std::move(presentation)), m_body(point.Body), m_group(point.Group),
      m_title((point.Group == ChartEngine::ChartPointGroup::Natal ? "Natal " : "") + point.Body.Name + " Metrics") {
    Update(point, referencePlane, coordinateFormat);
}

// The point is not compared with m_body, so the caller must pass one of the same body and ring, as
// ChartBodyMetrics does by looking it up with Group and Body.
void BodyMetricsViewModel::Update(const ChartEngine::ChartPoint& point, ReferencePlane referencePlane,
                                  CoordinateDisplayFormat coordinateFormat) {
    const bool equatorial = referencePlane == ReferencePlane::Equatorial;
    // The plane wins over the requested format. An equatorial chart with SignCoordinates shows
    // "Right Asc" and "Declination" in cycle angles; a non-equatorial one with SignCoordinates
    // shows "Sign Position" and "Latitude".
    const CoordinateDisplayFormat format = equatorial ? CoordinateDisplayFormat::CycleAngles : coordinateFormat;
    std::string positionName = equatorial                                      ? "Right Asc"
                               : format == CoordinateDisplayFormat::CycleAngles ? "Longitude"
                                                                                : "Sign Position";
    SetPositionName(std::move(positionName));
    // The same Longitude and Latitude members are read for either plane and only the labels
    // differ, so the point must already be expressed in referencePlane.
    SetPositionText(m_presentation->FormatPosition(point.Longitude, point.IsRetrograde, format));
    SetLatitudeName(equatorial ? "Declination" : "Latitude");
    SetLatitudeText(m_presentation->FormatLatitude(point.Latitude, format, true));
    SetSpeedText(m_presentation->SpeedRow(point));
    SetDistanceText(m_presentation->DistanceRow(point));
}

const PropertyDescriptorPtr& BodyMetricsViewModel::TitleProperty() {
    // Given a getter but no setter, since the title does not change after construction. The static
    // is built on the first call and shared by all instances.
    static const auto descriptor = MakeProperty<BodyMetricsViewModel>("Title", &BodyMetricsViewModel::Title);
    return descriptor;
}

const PropertyDescriptorPtr& BodyMetricsViewModel::PositionNameProperty() {
    // The name must equal the one SetPositionName raises, or a binding would miss its changes; the
    // same holds for the descriptors below.
    static const auto descriptor = MakeProperty<BodyMetricsViewModel>(
        "PositionName", &BodyMetricsViewModel::PositionName, &BodyMetricsViewModel::SetPositionName);
    return descriptor;
}

const PropertyDescriptorPtr& BodyMetricsViewModel::PositionTextProperty() {
    static const auto descriptor = MakeProperty<BodyMetricsViewModel>(
        "PositionText", &BodyMetricsViewModel::PositionText, &BodyMetricsViewModel::SetPositionText);
    return descriptor;
}

const PropertyDescriptorPtr& BodyMetricsViewModel::LatitudeNameProperty() {
    static const auto descriptor = MakeProperty<BodyMetricsViewModel>(
        "LatitudeName", &BodyMetricsViewModel::LatitudeName, &BodyMetricsViewModel::SetLatitudeName);
    return descriptor;
}

const PropertyDescriptorPtr& BodyMetricsViewModel::LatitudeTextProperty() {
    static const auto descriptor = MakeProperty<BodyMetricsViewModel>(
        "LatitudeText", &BodyMetricsViewModel::LatitudeText, &BodyMetricsViewModel::SetLatitudeText);
    return descriptor;
}

const PropertyDescriptorPtr& BodyMetricsViewModel::SpeedTextProperty() {
    static const auto descriptor = MakeProperty<BodyMetricsViewModel>("SpeedText", &BodyMetricsViewModel::SpeedText,
                                                                      &BodyMetricsViewModel::SetSpeedText);
    return descriptor;
}

const PropertyDescriptorPtr& BodyMetricsViewModel::DistanceTextProperty() {
    static const auto descriptor = MakeProperty<BodyMetricsViewModel>(
        "DistanceText", &BodyMetricsViewModel::DistanceText, &BodyMetricsViewModel::SetDistanceText);
    return descriptor;
}

} // namespace Lumo::Controls::Charts::ViewModels
