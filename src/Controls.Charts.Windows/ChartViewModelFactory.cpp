/*
 * Turns a saved chart window state into a chart view model of the matching kind. The state is a
 * variant, and a compile-time branch for each record type hands the saved parameters, body lists,
 * aspect angles and display state to that view model's own Create. The pointer overload only
 * rejects null and forwards to the reference overload, which does the work. Nothing is kept
 * between calls, and the caller owns the result.
 */
#include "Controls.Charts.Windows/ChartViewModelFactory.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"

#include <string>
#include <type_traits>

namespace Lumo::Controls::Charts {

namespace {

using ViewModels::ChartViewModelBase;
using ViewModels::ChartWindowServices;

} // namespace

// The name is copied into a std::string because a string_view cannot be joined to a string with +.
// Passing "ChartWindowState" gives "The state's record type, ChartWindowState, is not one this
// factory constructs."
std::string ChartViewModelFactory::RecordTypeRefusal(std::string_view recordTypeName) {
    return "The state's record type, " + std::string(recordTypeName) + ", is not one this factory constructs.";
}

std::unique_ptr<ChartViewModelBase> ChartViewModelFactory::Create(const ChartWindowServices& services,
                                                                  const ChartWindowState* state) {
    if (!state) throw ArgumentNullException("Value cannot be null. (Parameter 'state')", "state");
    // Dereferencing selects the reference overload, so this is not a recursive call.
    return Create(services, *state);
}

std::unique_ptr<ChartViewModelBase> ChartViewModelFactory::Create(const ChartWindowServices& services,
                                                                  const ChartWindowState& state) {
    // A state that lost its record (an assignment that failed part-way) holds none of the six kinds:
    // it is no more than the family's base type.
    if (state.valueless_by_exception())
        throw ArgumentException(RecordTypeRefusal("ChartWindowState"), "state");

    // std::visit throws std::bad_variant_access on a valueless variant, so the check above must
    // stay ahead of it. The lambda spells out its return type because std::visit needs the same
    // one from every alternative.
    return std::visit(
        [&services](const auto& saved) -> std::unique_ptr<ChartViewModelBase> {
            using T = std::decay_t<decltype(saved)>;
            // The exact type comparison works only on the decayed T, since saved itself is a const
            // reference.
            if constexpr (std::is_same_v<T, NatalChartWindowState>) {
                return ViewModels::NatalChartViewModel::Create(services, saved.Params(), saved.Bodies(),
                                                               saved.AspectAngles(), saved.Display());
            } else if constexpr (std::is_same_v<T, MundaneChartWindowState>) {
                // A saved chart's parallel-aspect choice travels in its display state; the separate
                // argument is for chart requests only.
                return ViewModels::MundaneChartViewModel::Create(services, saved.Params(), saved.Bodies(),
                                                                 saved.AspectAngles(), std::nullopt, saved.Display());
            } else if constexpr (std::is_same_v<T, TransitChartWindowState>) {
                // The empty optional stands in the same place as in the mundane branch, just
                // before the display state.
                return ViewModels::TransitChartViewModel::Create(services, saved.Params(), saved.Bodies(),
                                                                 saved.NatalBodies(), saved.AspectAngles(),
                                                                 std::nullopt, saved.Display());
            } else if constexpr (std::is_same_v<T, PrimaryDirectionsChartWindowState>) {
                return ViewModels::PrimaryDirectionsChartViewModel::Create(
                    services, saved.Params(), saved.Promissors(), saved.Significators(), saved.AspectAngles(),
                    saved.Directions(), saved.Display(), saved.MaxYears());
            } else if constexpr (std::is_same_v<T, SolarArcDirectionsChartWindowState>) {
                return ViewModels::SolarArcDirectionsChartViewModel::Create(
                    services, saved.Params(), saved.DirectedBodies(), saved.NatalBodies(), saved.AspectAngles(),
                    saved.Directions(), saved.Display(), saved.MaxYears());
            } else {
                // A kind added to the variant without its own branch stops the build here instead
                // of being treated as secondary progressions.
                static_assert(std::is_same_v<T, SecondaryProgressionsChartWindowState>);
                return ViewModels::SecondaryProgressionsChartViewModel::Create(
                    services, saved.Params(), saved.ProgressedBodies(), saved.NatalBodies(), saved.AspectAngles(),
                    saved.Directions(), saved.Display(), saved.MaxYears());
            }
        },
        state);
}

} // namespace Lumo::Controls::Charts
