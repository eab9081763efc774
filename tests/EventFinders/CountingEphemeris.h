/*
 * Stands in for a real ephemeris so that a test can measure or interrupt a search. Each call goes
 * straight to the shared inner object, and only GetBodyPos and GetBodyMetric pass through Count
 * first, so house, obliquity and ayanamsa calls leave the total alone. The total and the hook are
 * the only state kept here. Set the hook before a search starts, since the calculations may then
 * run on other threads.
 */
#pragma once
// Test and benchmark seam: an ephemeris that forwards every call to a real one and counts the body
// calculations (positions and single metrics), optionally running a hook on each count.
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/ILocation.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace FinderTesting {

class CountingEphemeris : public Lumo::SwissEphemeris::IEphemeris {
public:
    explicit CountingEphemeris(std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> inner)
        : m_inner(std::move(inner)) {}

    // The count rises before the inner calculation starts, so a total read while a search is
    // running can include calls that have not returned yet.
    std::uint64_t Calls() const { return m_calls.load(); }
    // Clears the count only. A hook that is already set stays, and sees 1 again on the next
    // calculation.
    void Reset() { m_calls = 0; }
    // Runs after each counted call with the new count (on the calling worker).
    void SetHook(std::function<void(std::uint64_t)> hook) { m_hook = std::move(hook); }

    const Lumo::SwissEphemeris::EphemerisBodies& Bodies() const override { return m_inner->Bodies(); }
    Lumo::SwissEphemeris::ZodiacSystem ZodiacSystem() const override { return m_inner->ZodiacSystem(); }
    Lumo::SwissEphemeris::CoordinateOrigin CoordinateOrigin() const override { return m_inner->CoordinateOrigin(); }
    Lumo::SwissEphemeris::ReferencePlane ReferencePlane() const override { return m_inner->ReferencePlane(); }
    bool IsSiderealRightAscensionFrame() const override { return m_inner->IsSiderealRightAscensionFrame(); }
    std::int32_t FrameFlags() const override { return m_inner->FrameFlags(); }
    std::int32_t BodyCalculationFlag() const override { return m_inner->BodyCalculationFlag(); }
    std::int32_t BodyCalculationFlagFor(std::int32_t body) const override {
        return m_inner->BodyCalculationFlagFor(body);
    }
    std::int32_t HouseCalculationFlag() const override { return m_inner->HouseCalculationFlag(); }
    void SetTopocentricLocation(const Lumo::SwissEphemeris::PlaceSnapshot& place) const override {
        m_inner->SetTopocentricLocation(place);
    }
    // Overrides the interface's ILocation form where the interface declares one.
    void SetTopocentricLocation(const Lumo::SwissEphemeris::ILocation& place) const {
        m_inner->SetTopocentricLocation(place.Snapshot());
    }
    Lumo::SwissEphemeris::BodyPosition GetBodyPos(std::int32_t body, double julianDayUt,
                                                  const Lumo::SwissEphemeris::PlaceSnapshot& place) const override {
        // Counting comes first, so a calculation that throws is still counted, and the hook has
        // finished before the inner ephemeris is asked.
        Count();
        return m_inner->GetBodyPos(body, julianDayUt, place);
    }
    double GetBodyMetric(std::int32_t body, Lumo::SwissEphemeris::BodyMetric metric, double julianDayUt,
                         const Lumo::SwissEphemeris::PlaceSnapshot& place) const override {
        Count();
        return m_inner->GetBodyMetric(body, metric, julianDayUt, place);
    }
    using IEphemeris::GetHouses;
    Lumo::SwissEphemeris::HousePositions GetHouses(double julianDayUt, const Lumo::SwissEphemeris::PlaceSnapshot& place,
                                                   std::int32_t houseSystemLetter, bool& fallbackUsed,
                                                   bool fallbackAllowed) const override {
        // fallbackUsed is handed on by reference, so the inner ephemeris writes straight into the
        // caller's variable.
        return m_inner->GetHouses(julianDayUt, place, houseSystemLetter, fallbackUsed, fallbackAllowed);
    }
    double GetTrueObliquity(double julianDayUt) const override { return m_inner->GetTrueObliquity(julianDayUt); }
    double GetMemoizedTrueObliquity(double julianDayUt) const override {
        return m_inner->GetMemoizedTrueObliquity(julianDayUt);
    }
    double GetAyanamsa(double julianDayUt) const override { return m_inner->GetAyanamsa(julianDayUt); }
    double GetSiderealRightAscensionAnchor(double julianDayUt) const override {
        return m_inner->GetSiderealRightAscensionAnchor(julianDayUt);
    }

protected:
    // The hook gets the value returned by the atomic increment rather than a second read of
    // m_calls. With several workers each number is therefore handed out once, and a hook that
    // waits for n == 200 fires exactly once.
    void Count() const {
        const std::uint64_t n = ++m_calls;
        if (m_hook) m_hook(n);
    }

    std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> m_inner;
    // Mutable because the counted interface methods are const.
    mutable std::atomic<std::uint64_t> m_calls{0};
    std::function<void(std::uint64_t)> m_hook;
};

} // namespace FinderTesting
