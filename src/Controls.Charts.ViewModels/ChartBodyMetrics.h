#pragma once
// The open body-metrics pop-ups of one chart: at most one per body and ring, refreshed after every
// recalculation or display change and closed when their body leaves the chart. The chart window turns
// the three events into pop-up windows.
#include "ChartEngine/ChartData.h"
#include "Common/Event.h"
#include "Controls.Charts.ViewModels/BodyMetricsViewModel.h"
#include "Controls.Charts/Layout/ChartDisplayOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class ChartBodyMetrics {
public:
    using PopupPtr = std::shared_ptr<BodyMetricsViewModel>;
    using Handler = std::function<void(ChartBodyMetrics&, const PopupPtr&)>;

    explicit ChartBodyMetrics(std::shared_ptr<const IChartPresentation> presentation,
                              std::shared_ptr<Logging::ILogger> logger = nullptr);
    ChartBodyMetrics(const ChartBodyMetrics&) = delete;
    ChartBodyMetrics& operator=(const ChartBodyMetrics&) = delete;

    // The open pop-ups in opening order.
    const std::vector<PopupPtr>& Popups() const noexcept { return m_popups; }

    // Opens the pop-up of the point's body and ring, or asks for the open one to be brought to the
    // front. Nothing without chart data or when the data has no such point.
    void Show(const ChartEngine::ChartPoint& point, const std::optional<ChartEngine::ChartData>& data,
              const std::optional<Layout::ChartDisplayOptions>& options);
    // Updates every open pop-up from the data; pop-ups whose body the data lacks are closed. Throws
    // the first exception of a Closed subscriber once all subscribers have run.
    void Refresh(const std::optional<ChartEngine::ChartData>& data, const std::optional<Layout::ChartDisplayOptions>& options);
    void Close(const PopupPtr& popup);
    void CloseAll();

    // A pop-up view model was created: open a window for it. Subscribers that throw are logged.
    Event<ChartBodyMetrics*, PopupPtr>& Opened() { return m_opened; }
    // Metrics were asked for a body whose pop-up is open: bring its window to the front.
    Event<ChartBodyMetrics*, PopupPtr>& ActivationRequested() { return m_activationRequested; }
    // The model closed a pop-up: close its window. Every subscriber is called even when one throws;
    // the first exception is rethrown after all calls.
    std::uint64_t SubscribeClosed(Handler handler);
    void UnsubscribeClosed(std::uint64_t token);

private:
    void RaiseClosed(const std::vector<PopupPtr>& popups);
    ChartContracts::CoordinateDisplayFormat FormatOf(const std::optional<Layout::ChartDisplayOptions>& options) const;

    std::shared_ptr<const IChartPresentation> m_presentation;
    std::vector<PopupPtr> m_popups;
    Event<ChartBodyMetrics*, PopupPtr> m_opened;
    Event<ChartBodyMetrics*, PopupPtr> m_activationRequested;
    std::uint64_t m_lastClosedToken = 0;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> m_closed;
};

} // namespace Lumo::Controls::Charts::ViewModels
