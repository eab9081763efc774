#pragma once
// Test seam: an ephemeris that forwards to a real one, except that chosen bodies follow scripted
// longitudes (a function of the days since an origin, giving longitude and speed), and that can run
// a hook on every body position it hands out (to fail or cancel a scan part-way).
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/ILocation.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace FinderTesting {

class ScriptedEphemeris final : public Lumo::SwissEphemeris::IEphemeris {
public:
    struct Sample {
        double Longitude;
        double Speed;
    };
    using Script = std::function<Sample(double daysSinceOrigin)>;

    ScriptedEphemeris(std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> inner, double origin)
        : m_inner(std::move(inner)), m_origin(origin) {}

    void SetScript(std::int32_t body, Script script) { m_scripts[body] = std::move(script); }
    void SetHook(std::function<void(std::uint64_t)> hook) { m_hook = std::move(hook); }
    std::uint64_t Calls() const { return m_calls.load(); }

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
    void SetTopocentricLocation(const Lumo::SwissEphemeris::ILocation& place) const override {
        m_inner->SetTopocentricLocation(place.Snapshot());
    }
    Lumo::SwissEphemeris::BodyPosition GetBodyPos(std::int32_t body, double julianDayUt,
                                                  const Lumo::SwissEphemeris::PlaceSnapshot& place) const override {
        const std::uint64_t n = ++m_calls;
        if (m_hook) m_hook(n);
        const auto script = m_scripts.find(body);
        if (script == m_scripts.end()) return m_inner->GetBodyPos(body, julianDayUt, place);
        const Sample sample = script->second(julianDayUt - m_origin);
        Lumo::SwissEphemeris::BodyPosition position;
        position.BodyNbr = body;
        position.Longitude = std::fmod(std::fmod(sample.Longitude, 360.0) + 360.0, 360.0);
        position.LongitudeSpeed = sample.Speed;
        position.Distance = 1.0;
        return position;
    }
    double GetBodyMetric(std::int32_t body, Lumo::SwissEphemeris::BodyMetric metric, double julianDayUt,
                         const Lumo::SwissEphemeris::PlaceSnapshot& place) const override {
        return m_inner->GetBodyMetric(body, metric, julianDayUt, place);
    }
    using IEphemeris::GetHouses;
    Lumo::SwissEphemeris::HousePositions GetHouses(double julianDayUt, const Lumo::SwissEphemeris::PlaceSnapshot& place,
                                                   std::int32_t houseSystemLetter, bool& fallbackUsed,
                                                   bool fallbackAllowed) const override {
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

private:
    std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> m_inner;
    double m_origin;
    std::map<std::int32_t, Script> m_scripts;
    std::function<void(std::uint64_t)> m_hook;
    mutable std::atomic<std::uint64_t> m_calls{0};
};

} // namespace FinderTesting
