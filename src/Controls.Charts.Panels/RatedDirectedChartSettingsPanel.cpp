/*
 * Lets a panel kind supply only names for its six rate rows: the names are stored first, used to
 * add the rows, and used again to find them.
 */
#include "Controls.Charts.Panels/RatedDirectedChartSettingsPanel.h"

namespace Lumo::Controls::Charts::Panels {

RatedDirectedChartSettingsPanel::RatedDirectedChartSettingsPanel(DirectedPanelNames names,
                                                                 RatedTechniqueRowNames rowNames, QWidget* parent,
                                                                 ITimerFactory* timers)
    : DirectedChartSettingsPanel(std::move(names), parent, timers), m_rowNames(std::move(rowNames)) {
    // The rows are this class's own, so the tree can be built here.
    InitializeComponent(true);
}

void RatedDirectedChartSettingsPanel::AddTechniqueRows(SettingsPanelForm& form) {
    AddRatedTechniqueRows(form, m_rowNames);
}

void RatedDirectedChartSettingsPanel::InitializeComponent(bool build) {
    InitializeShared(build);
    // Uses the same stored names as AddTechniqueRows, after InitializeShared, so the rows exist
    // when they are searched for.
    m_rows = FindRatedTechniqueRows(*this, m_rowNames);
}

} // namespace Lumo::Controls::Charts::Panels
