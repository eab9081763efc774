#pragma once
// One body-metrics pop-up: the position, latitude (or declination), speed and distance of one body
// of one ring of the chart, refreshed by the chart after every recalculation or display change.
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartEngine/ChartPoint.h"
#include "ChartEngine/ChartPointGroup.h"
#include "Common/ObservableQObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/IChartPresentation.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/ReferencePlane.h"

#include <memory>
#include <string>

namespace Lumo::Controls::Charts::ViewModels {

class BodyMetricsViewModel final : public ObservableQObject {
public:
    // The pop-up of the point's body and ring, filled at once.
    BodyMetricsViewModel(const ChartEngine::ChartPoint& point, SwissEphemeris::ReferencePlane referencePlane,
                         ChartContracts::CoordinateDisplayFormat coordinateFormat,
                         std::shared_ptr<const IChartPresentation> presentation);

    const SwissEphemeris::Body& Body() const noexcept { return m_body; }
    ChartEngine::ChartPointGroup Group() const noexcept { return m_group; }

    // "Mars Metrics", "Natal Mars Metrics".
    const std::string& Title() const noexcept { return m_title; }
    const std::string& PositionName() const noexcept { return m_positionName; }
    const std::string& PositionText() const noexcept { return m_positionText; }
    const std::string& LatitudeName() const noexcept { return m_latitudeName; }
    const std::string& LatitudeText() const noexcept { return m_latitudeText; }
    const std::string& SpeedText() const noexcept { return m_speedText; }
    const std::string& DistanceText() const noexcept { return m_distanceText; }

    // Each raises its own name when the text changes.
    void SetPositionName(std::string value) { SetProperty(m_positionName, std::move(value), "PositionName"); }
    void SetPositionText(std::string value) { SetProperty(m_positionText, std::move(value), "PositionText"); }
    void SetLatitudeName(std::string value) { SetProperty(m_latitudeName, std::move(value), "LatitudeName"); }
    void SetLatitudeText(std::string value) { SetProperty(m_latitudeText, std::move(value), "LatitudeText"); }
    void SetSpeedText(std::string value) { SetProperty(m_speedText, std::move(value), "SpeedText"); }
    void SetDistanceText(std::string value) { SetProperty(m_distanceText, std::move(value), "DistanceText"); }

    // The pop-up shows that body of that ring.
    bool IsFor(ChartEngine::ChartPointGroup group, std::int32_t bodyNbr) const noexcept {
        return m_group == group && m_body.Nbr == bodyNbr;
    }

    // Rewrites the six texts from the point; an equatorial chart always shows cycle angles.
    void Update(const ChartEngine::ChartPoint& point, SwissEphemeris::ReferencePlane referencePlane,
                ChartContracts::CoordinateDisplayFormat coordinateFormat);

    // Binding descriptors of the body-metrics window
    // The title is fixed by the body and its ring; the six texts may be written.
    static const PropertyDescriptorPtr& TitleProperty();
    static const PropertyDescriptorPtr& PositionNameProperty();
    static const PropertyDescriptorPtr& PositionTextProperty();
    static const PropertyDescriptorPtr& LatitudeNameProperty();
    static const PropertyDescriptorPtr& LatitudeTextProperty();
    static const PropertyDescriptorPtr& SpeedTextProperty();
    static const PropertyDescriptorPtr& DistanceTextProperty();

private:
    std::shared_ptr<const IChartPresentation> m_presentation;
    SwissEphemeris::Body m_body;
    ChartEngine::ChartPointGroup m_group;
    std::string m_title;
    std::string m_positionName;
    std::string m_positionText;
    std::string m_latitudeName;
    std::string m_latitudeText;
    std::string m_speedText;
    std::string m_distanceText;
};

} // namespace Lumo::Controls::Charts::ViewModels
