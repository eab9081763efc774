#pragma once
// The one check a chart's parameters get where they enter the application from outside: a chart file
// or another program's chart request may carry a null or absent "Location" or "NatalRecord" (the
// readers accept them as they are), and a chart cannot be built without its place or its natal
// record. Such parameters are refused with an ArgumentException naming the missing member, before any
// view model is built, so that the caller reports that the chart could not be opened.
#include "Common/Exceptions.h"
#include "Controls.Charts/WindowStates/ChartWindowState.h"

#include <variant>

namespace Lumo::Controls::Charts {

class ChartParamsCheck {
public:
    ChartParamsCheck() = delete;

    static constexpr const char* MissingLocation = "The chart has no location.";
    static constexpr const char* MissingNatalRecord = "The chart has no natal record.";

    // Any of the six kinds' parameter records: each member it has must be present.
    template <class Params> static void RequirePlaceAndRecord(const Params& params) {
        if constexpr (requires { params.Location(); })
            if (!params.Location()) throw ArgumentException(MissingLocation, "Location");
        if constexpr (requires { params.NatalRecord(); })
            if (!params.NatalRecord()) throw ArgumentException(MissingNatalRecord, "NatalRecord");
    }

    // The parameters of a saved state, whatever its kind. A state that holds no kind is left to the
    // view-model factory, which refuses it with its own message.
    static void RequirePlaceAndRecord(const ChartWindowState& state) {
        if (state.valueless_by_exception()) return;
        std::visit([](const auto& saved) { RequirePlaceAndRecord(saved.Params()); }, state);
    }
};

} // namespace Lumo::Controls::Charts
