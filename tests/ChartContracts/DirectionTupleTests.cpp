/*
 * Checks direction tuples, the merging of body lists and the names of a chart type. A direction
 * tuple joins two bodies, an aspect, a mode and an occurrence number, and the tests cover its
 * validation, equality, hash and text. Bodies are matched by number in both the tuple comparison
 * and the union, so names do not affect the result. Small helpers build bodies and reduce lists to
 * their numbers.
 */
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/ChartSourceBodies.h"
#include "ChartContracts/DirectionTuple.h"
#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Lumo;
using namespace Lumo::ChartContracts;
using namespace Lumo::SwissEphemeris;

namespace {
// Sets the number and name and leaves the other fields as constructed. Without a name one is made
// from the number, so 7 gives Body7.
Body B(std::int32_t nbr, std::string name = {}) {
    Body body;
    body.Nbr = nbr;
    body.Name = name.empty() ? "Body" + std::to_string(nbr) : name;
    return body;
}
const Body Sun = B(0, "Sun"), Moon = B(1, "Moon"), Mars = B(4, "Mars"), Jupiter = B(5, "Jupiter");
} // namespace

TEST(DirectionTupleTest, OccurrenceDefaultsToFirstPass) {
    DirectionTuple tuple(Sun, Moon, 90.0, DirectionMode::Direct);
    EXPECT_EQ(tuple.Occurrence(), 1);
    EXPECT_EQ(DirectionTuple::RequireOccurrence(3), 3);
    EXPECT_EQ(tuple.WithOccurrence(2).Occurrence(), 2);
}

// Carries the refused number as its parameter, so one test body runs once per value.
class DirectionTupleRefusal : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(DirectionTupleRefusal, OccurrenceBelowOneIsRefusedEverywhere) {
    const std::int32_t occurrence = GetParam();
    // Passes only if the action throws this exception type with the expected message, parameter
    // name and value. Reaching the line after the action means nothing was thrown, and is recorded
    // as a failure.
    auto check = [&](auto&& action) {
        try {
            action();
            ADD_FAILURE() << "occurrence " << occurrence << " was accepted";
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.Message(), "A direction's occurrence is the pass counted from birth, numbered from 1.");
            EXPECT_EQ(e.ParamName(), "Occurrence");
            EXPECT_EQ(e.ActualValue(), std::optional<std::string>(std::to_string(occurrence)));
        }
    };
    check([&] { DirectionTuple::RequireOccurrence(occurrence); });
    check([&] { DirectionTuple(Sun, Moon, 0.0, DirectionMode::Converse, occurrence); });
    // The tuple is first built with its default occurrence of 1, which is valid, so the refusal
    // can come only from WithOccurrence.
    check([&] { DirectionTuple(Sun, Moon, 0.0, DirectionMode::Converse).WithOccurrence(occurrence); });
}

// Zero and -1 lie just below the lowest valid value of 1; the smallest 32-bit number covers the
// far end.
INSTANTIATE_TEST_SUITE_P(ZeroAndNegative, DirectionTupleRefusal,
                         ::testing::Values(0, -1, std::numeric_limits<std::int32_t>::min()));

TEST(DirectionTupleTest, EqualityComparesBodiesByNumberAndAspectWithNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DirectionTuple a(Sun, Moon, 90.0, DirectionMode::Direct);
    DirectionTuple renamed(B(0, "Sol"), B(1, "Luna"), 90.0, DirectionMode::Direct);
    EXPECT_TRUE(a == renamed);
    EXPECT_EQ(std::hash<DirectionTuple>{}(a), std::hash<DirectionTuple>{}(renamed));
    EXPECT_TRUE(DirectionTuple(Sun, Moon, nan, DirectionMode::Direct) == DirectionTuple(Sun, Moon, nan, DirectionMode::Direct));
    // Negating NaN flips its sign bit. A hash over the raw bits would differ for these two, yet
    // they must hash alike.
    EXPECT_EQ(std::hash<DirectionTuple>{}(DirectionTuple(Sun, Moon, nan, DirectionMode::Direct)),
              std::hash<DirectionTuple>{}(DirectionTuple(Sun, Moon, -nan, DirectionMode::Direct)));
    // The order of the bodies matters, and 270 is not folded into 90, although both describe a
    // right angle.
    EXPECT_FALSE(a == DirectionTuple(Moon, Sun, 90.0, DirectionMode::Direct));
    EXPECT_FALSE(a == DirectionTuple(Sun, Moon, 270.0, DirectionMode::Direct));
    EXPECT_FALSE(a == DirectionTuple(Sun, Moon, 90.0, DirectionMode::Converse));
    EXPECT_FALSE(a == DirectionTuple(Sun, Moon, 90.0, DirectionMode::Direct, 2));
}

TEST(DirectionTupleTest, TextForm) {
    // Built field by field because the short name and body type are set too, and the expected text
    // embeds the body's own text form.
    Body sun;
    sun.Nbr = 0;
    sun.Name = "Sun";
    sun.ShortName = "Sun";
    sun.BodyType = BodyType::Planet;
    EXPECT_EQ(DirectionTuple(sun, sun, 120.5, DirectionMode::Converse, 2).ToString(),
              "DirectionTuple { Promissor = " + sun.ToString() + ", Significator = " + sun.ToString() +
                  ", Aspect = 120.5, Mode = Converse, Occurrence = 2 }");
}

namespace {
// Keeps the order of the list, so comparing the numbers checks the order of a union as well as its
// content.
std::vector<std::int32_t> Numbers(const std::vector<Body>& bodies) {
    std::vector<std::int32_t> numbers;
    for (const auto& body : bodies) numbers.push_back(body.Nbr);
    return numbers;
}
} // namespace

TEST(ChartSourceBodiesTest, UnionKeepsFirstOccurrenceInArgumentOrder) {
    const std::vector<Body> first{Sun, Moon}, second{Moon, Mars}, empty;
    EXPECT_EQ(Numbers(ChartSourceBodies::Union(first, second)), (std::vector<std::int32_t>{0, 1, 4}));
    EXPECT_TRUE(ChartSourceBodies::Union(empty, empty).empty());
    EXPECT_TRUE(ChartSourceBodies::Union().empty());
    // The first body of a number wins, whatever a later duplicate's name says.
    const std::vector<Body> renamed{B(4, "Ares"), Jupiter, Sun};
    // Moon and Mars come from the first list. From the second, number 4 is already present, so
    // Jupiter and Sun are added; the third brings nothing new. The result is 1, 4, 5, 0.
    const auto merged = ChartSourceBodies::Union(second, renamed, first);
    EXPECT_EQ(Numbers(merged), (std::vector<std::int32_t>{1, 4, 5, 0}));
    EXPECT_EQ(merged[1].Name, "Mars");
    // Duplicates inside one list are dropped too.
    EXPECT_EQ(Numbers(ChartSourceBodies::Union(std::vector<Body>{Mars, Mars, Sun})), (std::vector<std::int32_t>{4, 0}));
}

TEST(ChartTypeTest, DisplayNameAndFileNameOfSolarArc) {
    using Lumo::AppServices::SwissEph::ChartType;
    using Library::Enums::EnumExtensions;
    EXPECT_EQ(EnumExtensions::GetDescription(ChartType::SolarArcDirections), "Solar Arc Directions");
    EXPECT_EQ(EnumExtensions::GetName(ChartType::SolarArcDirections), "SolarArcDirections");
    // Pins the numeric value, so inserting or reordering enumerators ahead of this one makes the
    // test fail.
    EXPECT_EQ(static_cast<int>(ChartType::SecondaryProgressions), 5);
}
