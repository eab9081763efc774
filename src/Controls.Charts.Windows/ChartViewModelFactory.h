#pragma once
// Rebuilds a live chart view model from a saved chart window state, for the chart-file opener: the
// state's kind picks the view model, and the state's parameters, lists and display choices are passed
// on as they are (a missing list stays missing and the chart seeds its defaults). The new chart starts
// its first calculation on its own.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "Controls.Charts/WindowStates/ChartWindowState.h"

#include <memory>
#include <string_view>

namespace Lumo::Controls::Charts {

class ChartViewModelFactory {
public:
    ChartViewModelFactory() = delete;

    // A missing state, or one that holds no record of a known kind, is an ArgumentException naming
    // "state". Every kind is built with its saved lists, directions and year limit. Failures of the
    // view model's construction reach the caller unchanged.
    static std::unique_ptr<ViewModels::ChartViewModelBase> Create(const ViewModels::ChartWindowServices& services,
                                                                   const ChartWindowState* state);
    static std::unique_ptr<ViewModels::ChartViewModelBase> Create(const ViewModels::ChartWindowServices& services,
                                                                   const ChartWindowState& state);

    // "The state's record type, <name>, is not one this factory constructs."
    static std::string RecordTypeRefusal(std::string_view recordTypeName);
};

} // namespace Lumo::Controls::Charts
