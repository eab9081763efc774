/*
 * Keeps the list of open pop-ups in step with the chart data and tells subscribers when one opens,
 * is asked for again or closes. Show and Refresh look points up in the data by group and body
 * number. Wherever a pop-up closes, it leaves m_popups first and RaiseClosed runs afterwards, so
 * handlers see the updated list.
 */
#include "Controls.Charts.ViewModels/ChartBodyMetrics.h"

#include <algorithm>
#include <exception>

namespace Lumo::Controls::Charts::ViewModels {

ChartBodyMetrics::ChartBodyMetrics(std::shared_ptr<const IChartPresentation> presentation,
                                   std::shared_ptr<Logging::ILogger> logger)
    : m_presentation(std::move(presentation)), m_opened(logger), m_activationRequested(logger) {}

// Without display options the pop-ups fall back to sign coordinates.
ChartContracts::CoordinateDisplayFormat ChartBodyMetrics::FormatOf(const std::optional<Layout::ChartDisplayOptions>& options) const {
    return options ? options->CoordinateFormat : ChartContracts::CoordinateDisplayFormat::SignCoordinates;
}

void ChartBodyMetrics::Show(const ChartEngine::ChartPoint& point, const std::optional<ChartEngine::ChartData>& data,
                            const std::optional<Layout::ChartDisplayOptions>& options) {
    if (!data) return;
    // The passed point serves only as a key; the texts come from the point found in the data.
    const auto shown = data->FindPoint(point.Group, point.Body.Nbr);
    if (!shown) return;
    for (const auto& popup : m_popups) {
        if (popup->IsFor(point.Group, point.Body.Nbr)) {
            m_activationRequested.Raise(this, popup);
            return;
        }
    }
    auto popup = std::make_shared<BodyMetricsViewModel>(*shown, data->Frame.ReferencePlane, FormatOf(options),
                                                        m_presentation);
    // Listed before Opened is raised, so a handler already finds it in Popups.
    m_popups.push_back(popup);
    m_opened.Raise(this, popup);
}

void ChartBodyMetrics::Refresh(const std::optional<ChartEngine::ChartData>& data,
                               const std::optional<Layout::ChartDisplayOptions>& options) {
    if (m_popups.empty() || !data) return;
    std::vector<PopupPtr> removed;
    // Walks backwards so an erase does not shift entries still to be visited: with three pop-ups,
    // erasing index 1 moves the one from 2, which is already done.
    for (std::size_t i = m_popups.size(); i-- > 0;) {
        const PopupPtr popup = m_popups[i];
        if (const auto point = data->FindPoint(popup->Group(), popup->Body().Nbr)) {
            popup->Update(*point, data->Frame.ReferencePlane, FormatOf(options));
        } else {
            m_popups.erase(m_popups.begin() + static_cast<std::ptrdiff_t>(i));
            removed.push_back(popup);
        }
    }
    if (!removed.empty()) RaiseClosed(removed);
}

// A pop-up that is not listed is ignored, so a handler that calls Close again for the same one
// causes no second event.
void ChartBodyMetrics::Close(const PopupPtr& popup) {
    const auto found = std::find(m_popups.begin(), m_popups.end(), popup);
    if (found == m_popups.end()) return;
    m_popups.erase(found);
    RaiseClosed({popup});
}

void ChartBodyMetrics::CloseAll() {
    if (m_popups.empty()) return;
    std::vector<PopupPtr> closing = std::move(m_popups);
    // A moved-from vector has unspecified contents, so it is emptied explicitly before handlers
    // run.
    m_popups.clear();
    RaiseClosed(closing);
}

std::uint64_t ChartBodyMetrics::SubscribeClosed(Handler handler) {
    // Tokens start at 1 and are not reused, so 0 is never handed out by the first subscriptions.
    m_closed.emplace_back(++m_lastClosedToken, std::make_shared<Handler>(std::move(handler)));
    return m_lastClosedToken;
}

void ChartBodyMetrics::UnsubscribeClosed(std::uint64_t token) {
    std::erase_if(m_closed, [token](const auto& entry) { return entry.first == token; });
}

void ChartBodyMetrics::RaiseClosed(const std::vector<PopupPtr>& popups) {
    // Each window must hear of its pop-up even when another window's handler fails, so the calls run
    // to the end and only then is the first failure passed on.
    std::exception_ptr first;
    for (const auto& popup : popups) {
        // Copied anew for each pop-up: a handler removed during one pop-up's calls may still run
        // for that one, but not for the next.
        const auto handlers = m_closed; // a handler may unsubscribe while we call
        for (const auto& entry : handlers) {
            try {
                (*entry.second)(*this, popup);
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
    }
    if (first) std::rethrow_exception(first);
}

} // namespace Lumo::Controls::Charts::ViewModels
