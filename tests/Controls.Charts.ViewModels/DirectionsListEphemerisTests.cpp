// A directions list populated by the real primary-directions solver on the real ephemeris: each
// calculated row carries exactly the answer the solver gives for that tuple on its own.
#include "ChartTestEnvironment.h"

#include "App/Services/PrimaryDirectionService.h"
#include "Controls.Charts.ViewModels/ChartDirectionsList.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"
#include "TestSupport/HeldSolverHost.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace ChartTests {
namespace {

namespace DS = Lumo::Controls::Charts;

// The list and the direct calls share one solver, so a difference in an answer comes from the
// list's handling and not from different settings. The test needs the event loop pumped by hand,
// because the rows arrive after the command returns.
TEST(DirectionsListEphemerisTest, CalculatedRowsMatchTheSolversOwnSingleAnswers) {
    TestSupport::EnsureEphemerisPool(2);
    const auto catalogue = SE::EphemerisBodiesFactory::Build(SE::CoordinateOrigin::Geocentric);
    std::vector<SE::Body> promissors;
    for (int nbr : {0, 1, 2, 3, 4}) promissors.push_back(catalogue->GetBody(nbr));
    std::vector<SE::Body> significators;
    for (int nbr : {0, 1, 4}) significators.push_back(catalogue->GetBody(nbr));

    const auto record = ChartEnvironment::MakeRecord();
    // The request names the promissors but no significators; those reach the solver later, inside
    // each row's tuple.
    DS::PrimaryDirectionSolveRequest request{
        {CE::ChartFrame{}, record, record->NatalDateTime(), std::nullopt},
        SE::PrimaryDirectionSettings(SE::DirectionMethod{}, SE::DirectionFrame{}, SE::DirectionLatitudeMode{},
                                     SE::ConverseDefinition{}, SE::DirectionKey{}, 1.0, SE::YearReckoning{}),
        std::make_shared<const std::vector<SE::Body>>(promissors)};
    Orrivel::Services::PrimaryDirectionService service;
    const std::shared_ptr<DS::IDirectionSolver> solver = TestSupport::Await(service.CreateSolverAsync(request));

    TestSupport::HeldSolverHost<> host;
    int changes = 0;
    VM::ChartDirectionsList list(
        host,
        [&] {
            // The 90 passed here is the same limit the row loop applies to Years, so change both
            // together.
            return VM::DirectionPopulationInputs{
                std::make_shared<const std::vector<SE::Body>>(promissors),
                std::make_shared<const std::vector<SE::Body>>(significators),
                std::make_shared<const std::vector<double>>(std::vector<double>{0, 60, 90, 120, 180}),
                std::make_shared<const std::vector<SE::DirectionMode>>(
                    std::vector<SE::DirectionMode>{SE::DirectionMode::Direct, SE::DirectionMode::Converse}),
                90, true};
        },
        nullptr, nullptr, nullptr, [&] { ++changes; }, true);
    // The command runs before the host is given the solver, so the list must pick the solver up
    // when it arrives and then populate.
    list.CalculateDirectionsCmd()->Execute();
    host.Hold(solver);
    QElapsedTimer waited;
    // The wait ends at the first change notification or after 60 seconds, so a list that never
    // populates fails at the next assertion instead of hanging the run.
    waited.start();
    while (changes == 0 && waited.elapsed() < 60000) ChartEnvironment::Process();
    // Without a minimum row count, an empty list would skip the loop below and pass without
    // comparing anything.
    ASSERT_GT(list.Rows().Count(), 10u);

    // This starts below every real Julian day, so the first row passes the order check. Later rows
    // may tie with the one before, since the check is not strict.
    double previous = -1e300;
    std::size_t compared = 0;
    for (const auto& row : list.Rows()) {
        ASSERT_EQ(row->Origin(), VM::DirectionRowOrigin::Calculated);
        const DS::DirectionSolution* solution = row->Solution();
        ASSERT_NE(solution, nullptr);
        EXPECT_GE(solution->Instant.JulianDayNbr(), previous) << "rows in order of perfection";
        previous = solution->Instant.JulianDayNbr();
        EXPECT_GE(solution->Years, 0.0);
        EXPECT_LE(solution->Years, 90.0);
        // Only the first 12 rows are solved again one by one; the rest are still checked for
        // origin, order and the range of years.
        if (compared < 12) {
            DS::DirectionSolveOutcome single = solver->Solve(row->Tuple());
            // Solve may answer Pending, which CompleteAsync turns into the final outcome. The
            // pending pointer looks into single, so it must not be used once the assignment has
            // replaced that value.
            if (const auto* pending = std::get_if<DS::DirectionSolveOutcomes::Pending>(&single))
                single = TestSupport::Await(solver->CompleteAsync(row->Tuple(), *pending));
            const auto* solved = std::get_if<DS::DirectionSolveOutcomes::Solved>(&single);
            ASSERT_NE(solved, nullptr) << row->Tuple().ToString();
            // The comparison is exact, with no tolerance, because both values come from the same
            // solver and tuple.
            EXPECT_EQ(solved->Solution, *solution) << row->Tuple().ToString() << "\n single: " << solved->Solution.ToString()
                                                   << "\n listed: " << solution->ToString();
            ++compared;
        }
    }
    list.Dispose();
}

} // namespace
} // namespace ChartTests
