#include "Controls.Charts.ViewModels/BodyMetricsViewModel.h"

namespace Lumo::Controls::Charts::ViewModels {

using ChartContracts::CoordinateDisplayFormat;
using SwissEphemeris::ReferencePlane;

BodyMetricsViewModel::BodyMetricsViewModel(const ChartEngine::ChartPoint& point, ReferencePlane referencePlane,
                                           CoordinateDisplayFormat coordinateFormat,
                                           std::shared_ptr<const IChartPresentation> presentation)
    : m_presentation(std::move(presentation)), m_body(point.Body), m_group(point.Group),
      m_title((point.Group == ChartEngine::ChartPointGroup::Natal ? "Natal " : "") + point.Body.Name + " Metrics") {
    Update(point, referencePlane, coordinateFormat);
}

void BodyMetricsViewModel::Update(const ChartEngine::ChartPoint& point, ReferencePlane referencePlane,
                                  CoordinateDisplayFormat coordinateFormat) {
    const bool equatorial = referencePlane == ReferencePlane::Equatorial;
    const CoordinateDisplayFormat format = equatorial ? CoordinateDisplayFormat::CycleAngles : coordinateFormat;
    std::string positionName = equatorial                                      ? "Right Asc"
                               : format == CoordinateDisplayFormat::CycleAngles ? "Longitude"
                                                                                : "Sign Position";
    SetProperty(m_positionName, std::move(positionName), "PositionName");
    SetProperty(m_positionText, m_presentation->FormatPosition(point.Longitude, point.IsRetrograde, format),
                "PositionText");
    SetProperty(m_latitudeName, std::string(equatorial ? "Declination" : "Latitude"), "LatitudeName");
    SetProperty(m_latitudeText, m_presentation->FormatLatitude(point.Latitude, format, true), "LatitudeText");
    SetProperty(m_speedText, m_presentation->SpeedRow(point), "SpeedText");
    SetProperty(m_distanceText, m_presentation->DistanceRow(point), "DistanceText");
}

} // namespace Lumo::Controls::Charts::ViewModels
