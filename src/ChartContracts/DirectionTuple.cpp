/*
 * Implements a value type for one direction whose occurrence is above 0. The constructor and
 * WithOccurrence both pass the number through RequireOccurrence before a tuple reaches the caller.
 * Equality and Hash use the same five parts, with each body reduced to its number, so equal tuples
 * can stand for one another as keys in hashed containers.
 */
#include "ChartContracts/DirectionTuple.h"

#include "ChartContracts/RecordSupport.h"
#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"

#include <cmath>

namespace Lumo::ChartContracts {

using Library::Enums::EnumExtensions;

// The check runs inside the last member initialiser, so an occurrence of 0 throws during
// construction and no tuple comes into being.
DirectionTuple::DirectionTuple(SwissEphemeris::Body promissor, SwissEphemeris::Body significator, double aspect,
                               SwissEphemeris::DirectionMode mode, std::int32_t occurrence)
    : m_promissor(std::move(promissor)), m_significator(std::move(significator)), m_aspect(aspect), m_mode(mode),
      m_occurrence(RequireOccurrence(occurrence)) {}

std::int32_t DirectionTuple::RequireOccurrence(std::int32_t occurrence) {
    if (occurrence > 0) return occurrence;
    throw ArgumentOutOfRangeException("A direction's occurrence is the pass counted from birth, numbered from 1.",
                                      "Occurrence", ArgumentOutOfRangeException::Value{std::to_string(occurrence)});
}

DirectionTuple DirectionTuple::WithOccurrence(std::int32_t occurrence) const {
    // Works on a copy, so this tuple is unchanged even when the check throws. Calling it with 2 on
    // a first-pass tuple gives the same direction on pass 2.
    DirectionTuple copy = *this;
    copy.m_occurrence = RequireOccurrence(occurrence);
    return copy;
}

std::string DirectionTuple::ToString() const {
    return "DirectionTuple { Promissor = " + m_promissor.ToString() + ", Significator = " + m_significator.ToString() +
           ", Aspect = " + SwissEphemeris::Detail::RecordNumberText(m_aspect) +
           ", Mode = " + EnumExtensions::GetName(m_mode) + ", Occurrence = " + std::to_string(m_occurrence) + " }";
}

bool operator==(const DirectionTuple& a, const DirectionTuple& b) noexcept {
    // Two Body objects with the same Nbr count as equal whatever else they hold. A part left out
    // here must be left out of Hash too, or equal tuples could hash differently.
    return a.m_promissor.Nbr == b.m_promissor.Nbr && a.m_significator.Nbr == b.m_significator.Nbr &&
           SwissEphemeris::Detail::RecordNumbersEqual(a.m_aspect, b.m_aspect) && a.m_mode == b.m_mode &&
           a.m_occurrence == b.m_occurrence;
}

std::size_t DirectionTuple::Hash() const noexcept {
    std::size_t seed = std::hash<std::int32_t>{}(m_promissor.Nbr);
    Detail::HashCombine(seed, std::hash<std::int32_t>{}(m_significator.Nbr));
    // All NaNs hash alike, and +0 and -0 (which compare equal) too.
    Detail::HashCombine(seed, std::isnan(m_aspect) ? 0x7ff8u : std::hash<double>{}(m_aspect == 0.0 ? 0.0 : m_aspect));
    Detail::HashCombine(seed, static_cast<std::size_t>(m_mode));
    Detail::HashCombine(seed, std::hash<std::int32_t>{}(m_occurrence));
    return seed;
}

} // namespace Lumo::ChartContracts
