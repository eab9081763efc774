// The progression table read from another thread while extensions run on the ephemeris workers:
// every read sees a whole published table, and what it sees only grows.
#include "EventFinders/SecondaryProgressionSolver.h"
#include "NatalFixtures.h"

#include "SwissEphemeris/EphemerisBodies.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Lumo::EventFinders {
namespace {

using namespace TestFixtures;
using Solver = SecondaryProgressionSolver;
using SwissEphemeris::Body;

// A reader thread polls one solver continuously while the test thread extends it, first in awaited
// steps to 150 years and then by two overlapping requests up to 360. For each slot, one
// combination of progressed body, natal body and aspect, the reader checks numbering, time order
// and that the count of passes does not fall. It notes a problem as text and leaves the assertions
// to the test thread. The stop flag and the join at the end must stay in that order, because the
// reader loops until it is told to stop.
class ProgressionConcurrencyTest : public EphemerisTest {};

TEST_F(ProgressionConcurrencyTest, AReaderSeesOnlyWholeTablesThatGrowWhileExtensionsRun) {
    auto ephemeris = MakeEphemeris();
    const auto settings = SwissEphemeris::SecondaryProgressionSettings(
        SwissEphemeris::SecondaryProgressionRate::Secondary, 1.0, SwissEphemeris::ProgressionDayType::Q2Standard,
        SwissEphemeris::ProgressedAngleMethod::NaibodRightAscension, SwissEphemeris::YearReckoning::Tropical);
    std::vector<Body> progressed, natal;
    for (int nbr : {0, 1, 2, 3, 4, 1001}) progressed.push_back(ephemeris->Bodies().GetBody(nbr));
    for (int nbr : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) natal.push_back(ephemeris->Bodies().GetBody(nbr));
    const std::vector<double> aspects = {0, 60, 90, 120, 180};
    auto record = RecordOf(Births()[0]);
    const auto lists = Solver::Validate(ephemeris, record, InstantOf(Births()[0]),
                                        std::make_shared<const std::vector<Body>>(progressed),
                                        std::make_shared<const std::vector<Body>>(natal),
                                        std::make_shared<const std::vector<double>>(aspects));
    auto create = Solver::CreateOnWorkerAsync(ephemeris, record, InstantOf(Births()[0]), settings,
                                              Solver::ResolveRates(settings), lists, 5.0);
    const std::shared_ptr<Solver> solver = TestSupport::Await(std::move(create));

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::string problem; // written by the reader only, read after it has ended
    std::thread reader([&] {
        double lastScanned = 0;
        // One counter per slot, 6 * 10 * 5 = 300 here. The index follows the nesting of the three
        // loops below, so changing their order or skipping a slot would compare unrelated counts.
        std::vector<int> lastCounts(progressed.size() * natal.size() * aspects.size(), 0);
        while (!stop && problem.empty()) {
            // The span is read before the lists. A table published later in the round covers at
            // least this much, so the query at this span below stays valid however far the
            // extensions have got.
            const double scanned = solver->ScannedYears();
            if (scanned < lastScanned) problem = "the scanned span shrank";
            lastScanned = scanned;
            std::size_t slot = 0;
            for (const Body& p : progressed)
                for (const Body& n : natal)
                    for (double a : aspects) {
                        const auto list = solver->Perfections(p, n, a);
                        for (std::size_t i = 0; i < list->size(); ++i) {
                            // Occurrence numbers start at 1 and have no gaps, so the entry at
                            // index 0 must carry 1 and the entry at index 4 must carry 5.
                            if ((*list)[i].Occurrence != static_cast<int>(i) + 1) problem = "a list out of order";
                            if (i > 0 && (*list)[i].ElapsedYears < (*list)[i - 1].ElapsedYears)
                                problem = "a list out of time order";
                        }
                        // The solver answers with the number of the next pass, so one less is the
                        // number of passes up to the span: an answer of 4 means 3 are done.
                        const int count = solver->OccurrenceAfter(p, n, a, scanned) - 1;
                        if (count < lastCounts[slot]) problem = "a slot lost a perfection";
                        lastCounts[slot++] = count;
                        ProgressionPerfection found;
                        // The count is also the number of the last pass counted, so a lookup by
                        // that number has to succeed even if a longer table was published in
                        // between.
                        if (count > 0 && !solver->TryFind(p, n, a, count, found)) problem = "a counted pass is missing";
                    }
            ++rounds;
        }
    });

    for (double years = 30; years <= 150; years += 30) {
        auto extend = solver->ExtendToAsync(years);
        TestSupport::Await(std::move(extend));
    }
    // Two extensions at once: the second waits for the first at the gate, then finds less to do.
    auto first = solver->ExtendToAsync(300.0);
    // Requested before the first task is awaited, so both extensions are outstanding together.
    auto second = solver->ExtendToAsync(360.0);
    TestSupport::Await(first);
    TestSupport::Await(second);
    EXPECT_GE(solver->ScannedYears(), 360.0);

    // Let the reader see the final table at least once.
    const int seen = rounds.load();
    while (rounds.load() < seen + 2 && problem.empty()) std::this_thread::yield();
    stop = true;
    // Joining makes the reader's last write to the text visible here before it is compared.
    reader.join();
    EXPECT_EQ(problem, "");
    EXPECT_GT(rounds.load(), 2);
}

} // namespace
} // namespace Lumo::EventFinders
