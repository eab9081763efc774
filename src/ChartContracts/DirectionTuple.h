#pragma once
// One direction: a promissor directed to an aspect of a significator, direct or converse, on a
// given pass counted from birth (1 for the first).
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DirectionMode.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::ChartContracts {

class DirectionTuple {
public:
    // aspect: the aspect angle to the significator in degrees. Throws ArgumentOutOfRangeException
    // (see RequireOccurrence) for an occurrence of 0 or less.
    DirectionTuple(SwissEphemeris::Body promissor, SwissEphemeris::Body significator, double aspect,
                   SwissEphemeris::DirectionMode mode, std::int32_t occurrence = 1);

    // The occurrence unchanged when it is above 0; otherwise throws ArgumentOutOfRangeException
    // (parameter "Occurrence", carrying the value): "A direction's occurrence is the pass counted
    // from birth, numbered from 1.". Every producer of tuples checks with it.
    static std::int32_t RequireOccurrence(std::int32_t occurrence);

    const SwissEphemeris::Body& Promissor() const noexcept { return m_promissor; }
    const SwissEphemeris::Body& Significator() const noexcept { return m_significator; }
    double Aspect() const noexcept { return m_aspect; }
    SwissEphemeris::DirectionMode Mode() const noexcept { return m_mode; }
    std::int32_t Occurrence() const noexcept { return m_occurrence; }

    // A copy with another occurrence, checked like the constructor's.
    DirectionTuple WithOccurrence(std::int32_t occurrence) const;

    // "DirectionTuple { Promissor = Body { ... }, Significator = Body { ... }, Aspect = 90, Mode = Direct,
    // Occurrence = 1 }"
    std::string ToString() const;

    // Bodies by number; Aspect with NaN equal to NaN; Mode and Occurrence by value.
    friend bool operator==(const DirectionTuple& a, const DirectionTuple& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    SwissEphemeris::Body m_promissor;
    SwissEphemeris::Body m_significator;
    double m_aspect;
    SwissEphemeris::DirectionMode m_mode;
    std::int32_t m_occurrence;
};

} // namespace Lumo::ChartContracts

template <> struct std::hash<Lumo::ChartContracts::DirectionTuple> {
    std::size_t operator()(const Lumo::ChartContracts::DirectionTuple& value) const noexcept { return value.Hash(); }
};
