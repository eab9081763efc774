// The wheel's entity menu and the body-metrics pop-ups: the menu items of a body or an aspect, the copy
// of its description to the clipboard, and the pop-ups that follow the published chart. Touches
// m_entityMenuItems and m_bodyMetrics, and reads the published chart.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"

namespace Lumo::Controls::Charts::ViewModels {

using SwissEphemeris::ReferencePlane;

void ChartViewModelBase::ExecuteEntityContextRequested(const std::optional<ChartEntity>& entity) {
    m_entityMenuItems.Clear();
    if (!entity || m_isDisposed) return;
    PopulateEntityMenuItems(*entity, m_entityMenuItems);
    const auto* body = std::get_if<BodyEntity>(&*entity);
    if (OffersBodyMetrics() && body) {
        if (!m_entityMenuItems.Empty()) m_entityMenuItems.Add(ChartEntityMenuItem::Separator());
        m_entityMenuItems.Add(ChartEntityMenuItem{.Header = "Metrics",
                                                  .Command = m_showBodyMetricsCmd,
                                                  .CommandParameter = body->Point,
                                                  .AutomationId = "ChartEntityMenuItem_Metrics",
                                                  .IsEnabled = true});
    }
}

void ChartViewModelBase::PopulateEntityMenuItems(const ChartEntity& entity, ObservableList<ChartEntityMenuItem>& items) {
    if (!m_services.ClipboardService) return;
    const bool isBody = std::holds_alternative<BodyEntity>(entity);
    const bool isAspect = std::holds_alternative<AspectEntity>(entity);
    if (!isBody && !isAspect) return;

    ChartEntityDescriptionContext context;
    context.CoordinateFormat = m_displayOptions ? m_displayOptions->CoordinateFormat : CoordinateFormat();
    context.ShowBodyLatitude = m_displayOptions ? m_displayOptions->ShowBodyLatitude : m_showBodyLatitude;
    context.ReferencePlane = m_chartData ? m_chartData->Frame.ReferencePlane : m_referencePlane;
    if (m_displayedMoments) {
        context.PrimaryMoment = m_displayedMoments->Primary;
        context.NatalMoment = m_displayedMoments->Natal;
    } else {
        context.PrimaryMoment = StepLocalMoment();
        context.NatalMoment = NatalReferenceMoment();
    }
    context.AspectNamesByAngle = Layout::EquatableDictionary<double, std::string>(m_aspectNames);
    context.PrimaryQualifier = EntityPrimaryQualifier();

    // The text is written now, as the chart stands when the menu opens.
    std::string text = m_services.Presentation->Describe(entity, context);
    items.Add(ChartEntityMenuItem{.Header = isBody ? "Copy Position" : "Copy Description",
                                  .Command = m_copyEntityTextCmd,
                                  .CommandParameter = std::move(text),
                                  .AutomationId = isBody ? "ChartEntityMenuItem_CopyPosition"
                                                         : "ChartEntityMenuItem_CopyDescription",
                                  .IsEnabled = true});
}

QCoro::Task<void> ChartViewModelBase::CopyEntityTextAsync(std::optional<std::string> text) {
    const auto clipboard = m_services.ClipboardService;
    const auto logger = m_services.Logger;
    if (!text || !clipboard) co_return;
    try {
        co_await clipboard->SetTextAsync(std::move(*text));
    } catch (...) {
        if (logger) logger->LogWarning(std::current_exception(), "Copying chart entity text to the clipboard failed");
    }
}

void ChartViewModelBase::ExecuteShowBodyMetrics(const std::optional<ChartEngine::ChartPoint>& point) {
    if (!point || m_isDisposed || !OffersBodyMetrics()) return;
    m_bodyMetrics.Show(*point, m_chartData, m_displayOptions);
}

void ChartViewModelBase::RefreshBodyMetrics() {
    try {
        m_bodyMetrics.Refresh(m_chartData, m_displayOptions);
    } catch (...) {
        // A pop-up window that failed to close must not stop the chart from publishing: the failure
        // is logged and the refresh is over.
        if (m_services.Logger)
            m_services.Logger->LogError(std::current_exception(), "Refreshing the body metrics pop-ups failed");
        else
            LastResortHooks::ReportUnhandledException(std::current_exception());
    }
}

} // namespace Lumo::Controls::Charts::ViewModels
