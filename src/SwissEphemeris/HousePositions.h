#pragma once
// The house cusps and angles of one house calculation. Longitudes in degrees; the Ascendant's
// speed in degrees per day as the ephemeris library gives it.
#include <array>

namespace Lumo::SwissEphemeris {

class HousePositions {
public:
    HousePositions(const std::array<double, 12>& cusps, double ascendant, double ascendantSpeed, double midheaven,
                   double armc, double vertex)
        : m_cusps(cusps), m_ascendant(ascendant), m_ascendantSpeed(ascendantSpeed), m_midheaven(midheaven),
          m_armc(armc), m_vertex(vertex) {}

    // Cusps of houses 1 to 12 (index 0 is the first house).
    const std::array<double, 12>& Cusps() const noexcept { return m_cusps; }
    double Ascendant() const noexcept { return m_ascendant; }
    double AscendantSpeed() const noexcept { return m_ascendantSpeed; }
    // Already turned by 180 degrees by the ephemeris where the library's value needs it.
    double Midheaven() const noexcept { return m_midheaven; }
    // Right ascension of the Midheaven (sidereal time in degrees).
    double Armc() const noexcept { return m_armc; }
    double Vertex() const noexcept { return m_vertex; }

    // Opposite points, by floating remainder: fmod(angle + 180, 360).
    double Descendant() const;
    double ImumCoeli() const;

    friend bool operator==(const HousePositions&, const HousePositions&) = default;

private:
    std::array<double, 12> m_cusps;
    double m_ascendant;
    double m_ascendantSpeed;
    double m_midheaven;
    double m_armc;
    double m_vertex;
};

} // namespace Lumo::SwissEphemeris
