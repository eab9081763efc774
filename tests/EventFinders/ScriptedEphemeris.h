#pragma once
// Test seam: an ephemeris that forwards to a real one, except that chosen bodies follow scripted
// longitudes (a function of the days since an origin, giving longitude and speed); it counts its
// body calculations and can run a hook on each (to fail or cancel a scan part-way).
#include "CountingEphemeris.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace FinderTesting {

class ScriptedEphemeris final : public CountingEphemeris {
public:
    struct Sample {
        double Longitude;
        double Speed;
    };
    using Script = std::function<Sample(double daysSinceOrigin)>;

    ScriptedEphemeris(std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> inner, double origin)
        : CountingEphemeris(std::move(inner)), m_origin(origin) {}

    void SetScript(std::int32_t body, Script script) { m_scripts[body] = std::move(script); }

    Lumo::SwissEphemeris::BodyPosition GetBodyPos(std::int32_t body, double julianDayUt,
                                                  const Lumo::SwissEphemeris::PlaceSnapshot& place) const override {
        const auto script = m_scripts.find(body);
        if (script == m_scripts.end()) return CountingEphemeris::GetBodyPos(body, julianDayUt, place);
        Count();
        const Sample sample = script->second(julianDayUt - m_origin);
        Lumo::SwissEphemeris::BodyPosition position;
        position.BodyNbr = body;
        position.Longitude = std::fmod(std::fmod(sample.Longitude, 360.0) + 360.0, 360.0);
        position.LongitudeSpeed = sample.Speed;
        position.Distance = 1.0;
        return position;
    }

private:
    double m_origin;
    std::map<std::int32_t, Script> m_scripts;
};

} // namespace FinderTesting
