#pragma once
// A search for a body's next or previous station or return. The turn of a station search is not a
// member: the service takes it as a separate argument.
#include "Controls.Charts/Interaction/TransitSearchDirection.h"
#include "Controls.Charts/Search/SearchRequestBase.h"
#include "SwissEphemeris/Body.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

struct MotionSearchRequest : SearchRequestBase {
    SwissEphemeris::Body Body;
    Interaction::TransitSearchDirection Direction = Interaction::TransitSearchDirection::Next;

    friend bool operator==(const MotionSearchRequest& a, const MotionSearchRequest& b) noexcept;
    // "MotionSearchRequest { Frame = ..., ..., Body = Body { ... }, Direction = Previous }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::MotionSearchRequest> {
    std::size_t operator()(const Lumo::Controls::Charts::MotionSearchRequest& value) const noexcept {
        return value.Hash();
    }
};
