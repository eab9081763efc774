#pragma once
// A house cusp on the wheel.
#include "SwissEphemeris/BodyRecordText.h"

#include <cstdint>
#include <string>

namespace Lumo::Controls::Charts {

struct CuspEntity {
    std::int32_t HouseNumber = 1; // 1 to 12
    double Longitude = 0.0;       // degrees

    // "CuspEntity { HouseNumber = 1, Longitude = 123.5 }"
    std::string ToString() const {
        return "CuspEntity { HouseNumber = " + std::to_string(HouseNumber) +
               ", Longitude = " + SwissEphemeris::Detail::RecordNumberText(Longitude) + " }";
    }

    // The longitude with NaN equal to NaN.
    friend bool operator==(const CuspEntity& a, const CuspEntity& b) noexcept {
        return a.HouseNumber == b.HouseNumber && SwissEphemeris::Detail::RecordNumbersEqual(a.Longitude, b.Longitude);
    }
};

} // namespace Lumo::Controls::Charts
