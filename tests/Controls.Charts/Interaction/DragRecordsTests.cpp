/*
 * Pins down how the small values passed out of a drag compare and convert. Equality decides
 * whether a request or a set of roles counts as changed, and a direction drop turns into a tuple
 * once the caller adds the mode and the pass.
 */
#include "Common/Exceptions.h"
#include "Controls.Charts/Interaction/ChartBodyAspectDragRequest.h"
#include "Controls.Charts/Interaction/ChartBodyDirectionDropRequest.h"
#include "Controls.Charts/Interaction/ChartDirectionDragRoles.h"
#include "../Layout/HandBuiltCharts.h"

#include <gtest/gtest.h>

using namespace Lumo::Controls::Charts::Interaction;
using namespace HandBuilt;
using Lumo::SwissEphemeris::DirectionMode;

TEST(DragRecords, AspectRequestsAreEqualByValueSoAnUnchangedMoveIsNotSentAgain) {
    const ChartPoint sun = Point(0, 10.0), moon = Point(1, 100.0);
    const ChartBodyAspectDragRequest base{sun, 30.0, moon, 90.0, 90.0};
    EXPECT_EQ(base, (ChartBodyAspectDragRequest{Point(0, 10.0), 30.0, Point(1, 100.0), 90.0, 90.0}));
    // From here on one value differs from the base at a time, so a field left out of the
    // comparison would show up as its own failure.
    EXPECT_NE(base, (ChartBodyAspectDragRequest{sun, 30.5, moon, 90.0, 90.0}));
    EXPECT_NE(base, (ChartBodyAspectDragRequest{sun, 30.0, std::nullopt, 90.0, 90.0}));
    EXPECT_NE(base, (ChartBodyAspectDragRequest{sun, 30.0, moon, 270.0, 90.0}));
    EXPECT_NE(base, (ChartBodyAspectDragRequest{sun, 30.0, moon, 90.0, 0.0}));
}

TEST(DragRecords, RolesCompareTheirSetsByIdentity) {
    const auto promissors = MakeBodyNbrSet({0, 1});
    const auto significators = MakeBodyNbrSet({2});
    const ChartDirectionDragRoles roles{promissors, significators, ChartPointGroup::Natal};
    EXPECT_EQ(roles, (ChartDirectionDragRoles{promissors, significators, ChartPointGroup::Natal}));
    // The new set holds the same numbers 0 and 1 but is another object, so the roles differ. Code
    // that wants equal roles has to pass on the same set.
    EXPECT_NE(roles, (ChartDirectionDragRoles{MakeBodyNbrSet({0, 1}), significators, ChartPointGroup::Natal}));
    EXPECT_NE(roles, (ChartDirectionDragRoles{promissors, significators, ChartPointGroup::Primary}));
    EXPECT_TRUE(roles.IsPromissor(1));
    EXPECT_FALSE(roles.IsSignificator(1));
    // Default roles hold no sets, and the question is answered with false.
    EXPECT_FALSE(ChartDirectionDragRoles{}.IsPromissor(0));
}

TEST(DragRecords, ADirectionDropBecomesATupleOfItsBodiesAspectAndTheGivenModeAndPass) {
    const ChartBodyDirectionDropRequest request{Point(0, 10.0), Point(1, 100.0, ChartPointGroup::Natal), 90.0,
                                                DirectionDragWind::Backward};
    // The mode comes from the argument; the request itself knows just the wind.
    const auto tuple = request.ToTuple(DirectionMode::Converse, 1);
    EXPECT_EQ(tuple.Promissor().Nbr, 0);
    EXPECT_EQ(tuple.Significator().Nbr, 1);
    EXPECT_EQ(tuple.Aspect(), 90.0);
    EXPECT_EQ(tuple.Mode(), DirectionMode::Converse);
    EXPECT_EQ(tuple.Occurrence(), 1);
    EXPECT_EQ(request.ToTuple(DirectionMode::Direct, 3).Occurrence(), 3);

    // Zero and minus one lie on and below the edge of the permitted range, which begins at 1.
    for (int occurrence : {0, -1}) {
        try {
            (void)request.ToTuple(DirectionMode::Direct, occurrence);
            ADD_FAILURE() << "occurrence " << occurrence << " was accepted";
        } catch (const Lumo::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "Occurrence");
            EXPECT_NE(std::string(e.what()).find("A direction's occurrence is the pass counted from birth, numbered from 1."),
                      std::string::npos);
        }
    }
}
