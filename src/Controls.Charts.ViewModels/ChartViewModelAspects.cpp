// The aspect set of a chart and its appearance: the aspect angles resolved against the aspect and
// parallel settings into definitions, colours and names, the re-matching of the shown chart when the
// set changes, and the wheel's appearance. Touches m_currentAspectDefinitions,
// m_currentParallelDefinitions, m_aspectColors, m_aspectNames and m_appearance.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

#include "AppServices.SwissEph/AspectSettingsResolver.h"
#include "ChartEngine/AspectMatcher.h"
#include "Common/Exceptions.h"

#include <algorithm>

namespace Lumo::Controls::Charts::ViewModels {

using ChartContracts::ParallelAspectDisplay;
using ChartEngine::AspectDefinition;
using ChartEngine::ParallelAspectDefinition;

// Resolves the chosen angles against the settings into what the matcher and the wheel need, and
// keeps the shown chart in step with them. An edit of the angle list enters through
// OnAspectAngleListChanged, which hands over to ApplyAspectSetChange once the chart is
// initialised. That calls RebuildAspectResolution, refreshes the appearance, and re-matches the
// points already in m_chartData only if the resolution differed. The parallel definitions come
// from BuildParallelDefinitions, which pairs the ecliptic and equatorial orbs of each kind the
// display mode admits.
ChartEngine::SharedList<ParallelAspectDefinition>
ChartViewModelBase::BuildParallelDefinitions(ChartContracts::ParallelAspectDisplay display,
                                             const AppServices::SwissEph::ParallelAspectSettings& settings) {
    using ChartEngine::ChartAspectKind;
    const ParallelAspectDefinition parallel{ChartAspectKind::Parallel, settings.ParallelEclipticOrb,
                                            settings.ParallelEquatorialOrb};
    const ParallelAspectDefinition contraparallel{ChartAspectKind::Contraparallel, settings.ContraparallelEclipticOrb,
                                                  settings.ContraparallelEquatorialOrb};
    switch (display) {
    case ChartContracts::ParallelAspectDisplay::None:
        return ChartEngine::MakeList<ParallelAspectDefinition>({});
    case ChartContracts::ParallelAspectDisplay::All:
        return ChartEngine::MakeList<ParallelAspectDefinition>({parallel, contraparallel});
    case ChartContracts::ParallelAspectDisplay::Parallels:
        return ChartEngine::MakeList<ParallelAspectDefinition>({parallel});
    case ChartContracts::ParallelAspectDisplay::Contraparallels:
        return ChartEngine::MakeList<ParallelAspectDefinition>({contraparallel});
    }
    // Reached only by a value outside the four modes, such as a number cast to the enum, so the
    // message gives the number.
    throw ArgumentException("Unhandled parallel aspect display mode " +
                                std::to_string(static_cast<std::int32_t>(display)) + ".",
                            "display");
}

// Everything is built in locals and stored only after the comparison, so an exception on the way
// leaves the previous set whole. The result tells the caller whether a re-match is needed.
bool ChartViewModelBase::RebuildAspectResolution() {
    std::vector<double> angles;
    // Exact duplicates are dropped and the first occurrence keeps its place: 90, 120, 90 becomes
    // 90, 120. Angles that differ by any fraction both stay.
    for (double angle : m_aspectAngleList)
        if (std::find(angles.begin(), angles.end(), angle) == angles.end()) angles.push_back(angle);

    std::vector<AppServices::SwissEph::AspectSetting> configured;
    if (m_aspectSettings) configured = *m_aspectSettings->Current();
    const auto resolved = AppServices::SwissEph::AspectSettingsResolver::Resolve(angles, configured);

    std::vector<AspectDefinition> definitions;
    // A chart that plots no aspects gets no definitions to match, yet its colours and names are
    // still resolved below.
    if (PlotsAspects())
        for (const auto& entry : resolved) definitions.push_back(AspectDefinition{entry.Angle, entry.Orb});
    AspectColorMap colors = m_services.Presentation->BuildAspectColors(resolved);
    std::map<double, std::string> names;
    for (const auto& entry : resolved)
        if (entry.Name) names.emplace(entry.Angle, *entry.Name);
    auto parallels = PlotsAspects() && PlotsParallels() && m_parallelSettings
                         ? BuildParallelDefinitions(m_parallelAspectDisplay, *m_parallelSettings->Current())
                         : ChartEngine::MakeList<ParallelAspectDefinition>({});

    // The lists are compared by content, because freshly built ones never share a pointer with the
    // stored ones.
    if (definitions == *m_currentAspectDefinitions && *parallels == *m_currentParallelDefinitions &&
        colors == m_aspectColors && names == m_aspectNames)
        return false;
    m_currentAspectDefinitions = ChartEngine::MakeList(std::move(definitions));
    m_currentParallelDefinitions = std::move(parallels);
    m_aspectColors = std::move(colors);
    m_aspectNames = std::move(names);
    return true;
}

void ChartViewModelBase::ApplyAspectSetChange() {
    const bool changed = RebuildAspectResolution();
    // This runs even when nothing was re-resolved, because the appearance also takes the parallel
    // settings directly. It follows the rebuild because it reads m_aspectColors.
    RefreshAppearance();
    if (changed && m_chartData) {
        // Positions do not depend on the aspect set, so a copy of the data keeps its points and
        // frame and only the matching is redone.
        ChartEngine::ChartData data = *m_chartData;
        data.AspectDefinitions = m_currentAspectDefinitions;
        data.ParallelAspectDefinitions = m_currentParallelDefinitions;
        data.Aspects = ChartEngine::MakeList(ChartEngine::AspectMatcher::Match(
            *data.Points, data.TransitPairing, *m_currentAspectDefinitions, *m_currentParallelDefinitions, data.Frame));
        SetChartData(std::move(data));
    }
}

void ChartViewModelBase::OnAspectAngleListChanged() {
    // Before initialisation ends, only the dirty state is refreshed; CompleteInitialization
    // resolves the first set itself.
    if (m_isInitialized) {
        ApplyAspectSetChange();
        OnAspectAngleListEdited();
    }
    RefreshIsDirty();
}

void ChartViewModelBase::RefreshAppearance() {
    const auto settings = m_services.ChartSettingsService->Current();
    const auto parallels = m_parallelSettings ? m_parallelSettings->Current()
                                              : std::make_shared<AppServices::SwissEph::ParallelAspectSettings>();
    SetAppearance(m_services.Presentation->CreateAppearance(*settings, m_aspectColors, *parallels));
}

} // namespace Lumo::Controls::Charts::ViewModels
