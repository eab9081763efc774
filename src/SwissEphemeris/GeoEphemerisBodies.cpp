/*
 * Supplies the geocentric set of bodies with their fixed statistics and chooses how finely a scan
 * over time must step for a given selection. The rows are filled by position in the column order
 * noted above them, so two swapped numbers of the same type would still compile. Table wraps the
 * rows once, and the constructor hands that table to the base class. StepSize does not read the
 * table: it goes by the type and number of the bodies passed in, so a new fast body needs an entry
 * in FineSteps as well as a row.
 */
#include "SwissEphemeris/GeoEphemerisBodies.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace Lumo::SwissEphemeris {

namespace {

// Stands in the MotionMargin column of Tenet, where the other rows have 1 or 1.25. Under IEEE
// arithmetic, infinity times zero is NaN, so a calculation that multiplies by this margin has to
// allow for a zero factor.
constexpr double Inf = std::numeric_limits<double>::infinity();

// Bodies that move fast enough to need a scan step under a day, with that step.
constexpr std::pair<std::int32_t, double> FineSteps[] = {
    {1, 0.125}, // Moon
    {13, 0.25}, // Lunar Apogee
    {2, 0.5},   // Mercury
    {3, 0.75},  // Venus
};

// Columns: Nbr, Name, ShortName, Type, GoesRetrograde, MaxAbsDegPerDay, SpeedCyclePeriod,
// ZodiacCyclePeriod, MaxLatitudeRange {Eq, Ecl}, MinLatitude {Eq, Ecl}, MaxLatitude {Eq, Ecl},
// MinSpeed {Eq, Ecl}, MaxSpeed {Eq, Ecl}, MotionMargin, MinDistance, MaxDistance, AspectRank.
std::vector<BodyStatistics> Rows() {
    // clang-format off
    return {
        {1000, "Ascendant", "Asc", BodyType::DiurnalAngle, false, 360, 1, 1, {47.4, 0}, {-23.507, 0}, {23.507, 0}, {200, 200}, {1600, 1600}, 1, 0, 0, 1},
        {1001, "Medium Coeli", "MC", BodyType::DiurnalAngle, false, 360, 1, 1, {47.4, 0}, {-23.507, 0}, {23.507, 0}, {330, 330}, {400, 400}, 1, 0, 0, 2},
        {1002, "Descendant", "Desc", BodyType::DiurnalAngle, false, 360, 1, 1, {47.4, 0}, {-23.507, 0}, {23.507, 0}, {200, 200}, {1600, 1600}, 1, 0, 0, 3},
        {1003, "Imum Coeli", "IC", BodyType::DiurnalAngle, false, 360, 1, 1, {47.4, 0}, {-23.507, 0}, {23.507, 0}, {330, 330}, {400, 400}, 1, 0, 0, 4},
        {1, "Moon", "Moo", BodyType::Planet, false, 15.3909, 27.321, 27.321, {58, 10.7}, {-29.85, -6.35}, {29.85, 6.35}, {3.5, 5.4}, {24.3, 21.8}, 1, 0.002339, 0.002762, 5},
        {2, "Mercury", "Mer", BodyType::Planet, true, 2.20459, 115.877, 365.256, {51.6, 8.9}, {-25.912, -5.023}, {25.676, 3.753}, {-1.49315, -1.38697}, {2.41793, 2.20369}, 1, 0.548818, 1.451768, 6},
        {3, "Venus", "Ven", BodyType::Planet, true, 1.25974, 583.924, 365.256, {56, 17.7}, {-28.305, -8.73}, {27.991, 8.861}, {-0.68297, -0.63337}, {1.37872, 1.26086}, 1, 0.264007, 1.736067, 7},
        {0, "Sun", "Sun", BodyType::Planet, false, 1.02063, 365.256, 365.256, {47.4, 0.1}, {-23.507, -0.001}, {23.507, 0.001}, {0.89248, 0.95263}, {1.11243, 1.02021}, 1, 0.983023, 1.016972, 8},
        {4, "Mars", "Mar", BodyType::Planet, true, 0.7917, 779.934, 686.98, {57.7, 11.6}, {-29.092, -6.872}, {27.352, 4.57}, {-0.4452, -0.40187}, {0.84794, 0.79152}, 1, 0.372254, 2.676724, 9},
        {5, "Jupiter", "Jup", BodyType::Planet, true, 0.24295, 398.884, 4332.59, {48.6, 3.5}, {-23.654, -1.665}, {23.663, 1.623}, {-0.14797, -0.13659}, {0.25552, 0.24291}, 1, 3.943791, 6.460333, 17},
        {6, "Saturn", "Sat", BodyType::Planet, true, 0.13097, 378.092, 10759.2, {47.6, 5.8}, {-23.028, -2.81}, {23.048, 2.796}, {-0.08972, -0.08301}, {0.14309, 0.13434}, 1, 8.001804, 11.088512, 18},
        {7, "Uranus", "Ura", BodyType::Planet, true, 0.06333, 369.656, 30685.4, {48.2, 1.7}, {-23.775, -0.819}, {23.786, 0.823}, {-0.04723, -0.04396}, {0.07099, 0.0656}, 1, 17.260441, 21.114436, 20},
        {8, "Neptune", "Nep", BodyType::Planet, true, 0.03909, 367.486, 60189, {46.3, 4.1}, {-22.471, -1.874}, {22.506, 1.866}, {-0.03067, -0.02843}, {0.04216, 0.04172}, 1, 28.806343, 31.349433, 22},
        {9, "Pluto", "Plu", BodyType::Planet, true, 0.04059, 366.742, 90465, {61.2, 35.5}, {-25.657, -17.523}, {25.054, 17.734}, {-0.0272, -0.02831}, {0.03887, 0.04054}, 1, 28.676604, 50.322179, 23},
        {55, "Tenet", "Ten", BodyType::Barycenter, true, 0.37367, 397.882, 4459.51, {47.665, 5.562}, {-23.836, -2.574}, {23.829, 2.988}, {-0.60756, -0.6061}, {0.83748, 0.83692}, Inf, 0.017977, 8.417341, 16},
        {13, "Lunar Apogee", "LA", BodyType::LunarAxis, false, 6.33556, 411.78, 3232.61, {58, 10.6}, {-28.766, -5.288}, {28.741, 5.287}, {-4.06215, -3.62293}, {7.10231, 6.38255}, 1, 0.002605, 0.002783, 14},
        {12, "Mean Apogee", "MA", BodyType::MeanLunarAxis, false, 0.11214, 411.78, 3232.61, {57.7, 10.3}, {-28.647, -5.146}, {28.621, 5.146}, {0.09567, 0.11069}, {0.12726, 0.11214}, 1, 0.00271, 0.002711, 15},
        {11, "North Node", "NN", BodyType::LunarAxis, false, 0.25807, 346.63, 6798.36, {47.4, 0}, {-23.504, 0}, {23.503, 0}, {-0.27299, -0.259}, {0.15798, 0.14513}, 1, 0.002359, 0.002781, 25},
        {10, "Mean Node", "MN", BodyType::MeanLunarAxis, false, 0.053, 346.63, 6798.36, {47.4, 0}, {-23.504, 0}, {23.502, 0}, {-0.05779, -0.053}, {-0.0485, -0.05288}, 1, 0.002569, 0.00257, 24},
        {20, "Vesta", "Ves", BodyType::Asteroid, true, 0.54431, 504, 1325.63, {55.8, 25.3}, {-27.095, -12.167}, {26.682, 12.943}, {-0.28429, -0.26631}, {0.58716, 0.54303}, 1, 1.131538, 3.591869, 10},
        {19, "Juno", "Jun", BodyType::Asteroid, true, 0.6004, 474, 1593.29, {29.7, 47.2}, {-14.595, -25.087}, {15.599, 19.446}, {-0.23088, -0.26191}, {0.60695, 0.59874}, 1, 1.026388, 4.331985, 11},
        {17, "Ceres", "Cer", BodyType::Asteroid, true, 0.46069, 466.5, 1681.52, {65.1, 34.2}, {-32.031, -16.042}, {32.909, 17.246}, {-0.26512, -0.23807}, {0.49554, 0.4607}, 1, 1.57397, 3.967443, 12},
        {18, "Pallas", "Pal", BodyType::Asteroid, true, 0.64268, 466, 1684.97, {61.1, 106.8}, {-33.59, -57.048}, {27.286, 49.923}, {-0.22617, -0.34389}, {0.58037, 0.62145}, 1, 1.171293, 4.394886, 13},
        {15, "Chiron", "Chi", BodyType::Centaur, true, 0.14774, 372.7, 18148.6, {38.4, 19.5}, {-18.45, -7.886}, {18.324, 7.771}, {-0.07601, -0.08065}, {0.14248, 0.14774}, 1, 7.362739, 19.866411, 19},
        {16, "Pholus", "Pho", BodyType::Centaur, true, 0.14254, 369.3, 32134.2, {67.8, 54}, {-26.993, -26.777}, {28.482, 26.695}, {-0.08142, -0.08104}, {0.15064, 0.13976}, 1, 7.683125, 33.027584, 21},
        {40, "Cupido", "Cup", BodyType::Uranian, true, 0.02751, 366.667, 94921.7, {46.5, 2.6}, {-22.889, -1.14}, {22.859, 1.128}, {-0.02203, -0.02092}, {0.02895, 0.02749}, 1.25, 39.79398, 42.202791, 26},
        {41, "Hades", "Had", BodyType::Uranian, true, 0.02204, 366.286, 129918.3, {45.5, 2.7}, {-22.487, -1.106}, {22.504, 1.083}, {-0.01803, -0.01718}, {0.02309, 0.022}, 1.25, 49.528395, 51.806525, 27},
        {42, "Zeus", "Zeu", BodyType::Uranian, true, 0.01875, 366.074, 163574.3, {47, 0.5}, {-23.453, -0.057}, {23.453, 0.058}, {-0.01563, -0.01482}, {0.01989, 0.01875}, 1.25, 58.127165, 60.30152, 28},
        {43, "Kronos", "Kro", BodyType::Uranian, true, 0.01708, 365.972, 186844.6, {47, 0.5}, {-23.456, -0.051}, {23.455, 0.078}, {-0.01434, -0.0136}, {0.01816, 0.01709}, 1.25, 63.616024, 66.022909, 29},
        {44, "Apollon", "Apo", BodyType::Uranian, true, 0.01568, 365.891, 210497.5, {47, 0.5}, {-23.453, -0.03}, {23.456, 0.068}, {-0.01336, -0.01262}, {0.01674, 0.0157}, 1.25, 69.282553, 71.316314, 30},
        {45, "Admetos", "Adm", BodyType::Uranian, true, 0.01495, 365.85, 225261, {47, 0.5}, {-23.456, -0.065}, {23.452, 0.025}, {-0.01266, -0.01205}, {0.01597, 0.01498}, 1.25, 72.610817, 74.644366, 31},
        {46, "Vulkanus", "Vul", BodyType::Uranian, true, 0.01423, 365.809, 241683.4, {47, 0.5}, {-23.456, -0.054}, {23.453, 0.041}, {-0.01211, -0.01149}, {0.01522, 0.01426}, 1.25, 76.238764, 78.272438, 32},
        {47, "Poseidon", "Pos", BodyType::Uranian, true, 0.01309, 365.748, 271512.5, {47, 0.5}, {-23.455, -0.032}, {23.456, 0.079}, {-0.01134, -0.01069}, {0.01389, 0.01309}, 1.25, 82.65239, 84.685937, 33},
    };
    // clang-format on
}

} // namespace

// Returns the same table on each call, so the instances of this class start from identical
// statistics. The reference stays valid until static objects are destroyed at program exit.
const EphemerisBodies::StatisticsTable& GeoEphemerisBodies::Table() {
    // A function-local static is built on the first call, and the language guarantees that this
    // happens once even when several threads arrive together. It also means the table exists
    // whenever it is asked for, even if another static object asks during start-up.
    static const StatisticsTable table(Rows());
    return table;
}

// The base class is initialised before anything belonging to this class, so the table must come
// from a source that does not depend on the object being built. The local static in Table meets
// that need.
GeoEphemerisBodies::GeoEphemerisBodies() : EphemerisBodies(Table()) {}

// The result is a step in days and depends on the selection as a whole: the fastest body sets the
// pace for all of them. The order of the bodies does not matter, because the loop keeps the
// smallest step and a diurnal angle ends the search wherever it stands.
double GeoEphemerisBodies::StepSize(std::span<const Body> bodies) const {
    // One day is the coarsest step, used for an empty selection and for slow bodies. The Sun, with
    // a MaxAbsDegPerDay of 1.02063, moves about one degree in that time.
    double step = 1.0;
    // At the 360 degrees per day listed for the angles, the step of 0.01 days, or 14.4 minutes,
    // covers 3.6 degrees.
    for (const Body& body : bodies) {
        // The angles circle the sky once a day: nothing else can need a finer step.
        if (body.BodyType == BodyType::DiurnalAngle) return 0.01;
        // The listed steps hold the motion between two samples under two degrees by the table's
        // MaxAbsDegPerDay: 15.3909 * 0.125 is about 1.92 for the Moon, 6.33556 * 0.25 about 1.58
        // for the Lunar Apogee, and 2.20459 * 0.5 about 1.10 for Mercury.
        for (const auto& [nbr, wanted] : FineSteps) {
            // The comparison with step makes this a running minimum. With Venus and then the Moon,
            // step goes from 1 to 0.75 to 0.125; in the reverse order it reaches 0.125 first, and
            // the 0.75 of Venus no longer replaces it.
            if (body.Nbr == nbr && wanted < step) step = wanted;
        }
    }
    return step;
}

} // namespace Lumo::SwissEphemeris
