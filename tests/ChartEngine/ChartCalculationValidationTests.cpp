/*
 * Checks which requests the chart calculator refuses before it calculates, and how requests and
 * moments are built. Each validation case starts from one valid base request, changes a few fields
 * and gives the exact message expected, or none. Further tests cover a calculation asked for while
 * the worker pool is down, the conversion of chart parameters into requests, and the snapshot and
 * equality rules of a moment. The refusal test leaves the process-wide pool shut down, so tests
 * that calculate have to start it themselves.
 */
#include "ChartCalculatorFixture.h"
#include "ChartEngine/ChartCalculationException.h"

using namespace ChartEngineTesting;

namespace {

// The Julian Day states the same instant as 14:30 summer time: it counts from noon, so the
// fraction 0.0625 is one and a half hours after 12:00, or 13:30 UT. Each call makes a new record,
// so two of these moments have different place objects.
ChartMoment Moment() { return ChartMoment(WallClockDateTime(1990, 6, 15, 14, 30), London1990(), DateTimeUTC(2448058.0625)); }

// This request has to be valid by itself, so that the fields a case changes are the only cause of
// a refusal. It sets no natal moment and no house system, and picks no diurnal angle.
ChartCalculationRequest Base() {
    ChartCalculationRequest request(Moment());
    request.Bodies = Pick({0, 1, 2});
    return request;
}

ChartDirectedSet Directed() { return ChartDirectedSet{Moment(), 30.0, 0.0027}; }
// Without angles the set is still valid as long as the progressed bodies include no diurnal angle.
ChartProgressedSet Progressed(bool withAngles) {
    ChartProgressedSet set{Moment(), DateTimeUTC(2448088.0), std::nullopt};
    if (withAngles) set.Angles = ChartProgressedAngles{100.0, 190.0, MotionState::Direct};
    return set;
}

const ChartFrame Heliocentric{ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Ecliptic};
const ChartFrame Equatorial{ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial};
const ChartFrame HelioEquatorial{ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Equatorial};

// The same text serves all three frame fields, so it does not tell which one held the unknown
// value.
constexpr const char* UnknownFrame = "The chart's frame holds a zodiac system, coordinate origin or reference plane "
                                     "that this version does not know; the chart cannot be calculated.";

struct ValidationCase {
    const char* Name;
    // Building is put off until the test runs, and each run gets a request of its own.
    std::function<ChartCalculationRequest()> Build;
    const char* Message; // null: valid
};

const std::vector<ValidationCase>& Cases() {
    // The first broken rule is the one reported, so some cases break several. A directed and
    // progressed request without a natal moment breaks rules 1, 4 and 5 and must name rule 1;
    // heliocentric houses are reported before a heliocentric angle; an unknown zodiac system is
    // reported before the missing natal moment. Reordering the checks in the validator changes
    // these results.
    static const std::vector<ValidationCase> cases{
        {"R1DirectedWithoutNatal", [] { auto r = Base(); r.Directed = Directed(); return r; },
         "A directed point set is drawn against a natal set; the natal moment must be set."},
        {"R1DirectedRulesComeFirst",
         [] { auto r = Base(); r.Directed = Directed(); r.Progressed = Progressed(true); return r; },
         "A directed point set is drawn against a natal set; the natal moment must be set."},
        {"R2DirectedEquatorial",
         [] { auto r = Base(); r.Natal = Moment(); r.Directed = Directed(); r.Frame = Equatorial; return r; },
         "A directed arc is measured along the ecliptic and cannot be added to a right ascension; directed charts "
         "require the ecliptic reference plane."},
        {"R3DirectedHeliocentric",
         [] { auto r = Base(); r.Natal = Moment(); r.Directed = Directed(); r.Frame = Heliocentric; return r; },
         "Directing advances a point set around the observer's own zodiac; heliocentric charts cannot be directed."},
        {"R4ProgressedAndDirected",
         [] { auto r = Base(); r.Natal = Moment(); r.Directed = Directed(); r.Progressed = Progressed(true); return r; },
         "A point set is either re-sampled at a progressed instant or advanced by a directed arc; a request cannot "
         "carry both."},
        {"R5ProgressedWithoutNatal", [] { auto r = Base(); r.Progressed = Progressed(true); return r; },
         "A progressed point set is drawn against a natal set; the natal moment must be set."},
        {"R6ProgressedEquatorial",
         [] { auto r = Base(); r.Natal = Moment(); r.Progressed = Progressed(true); r.Frame = Equatorial; return r; },
         "Progressed angles are meridian longitudes measured along the ecliptic; progressed charts require the "
         "ecliptic reference plane."},
        {"R7ProgressedHeliocentric",
         [] { auto r = Base(); r.Natal = Moment(); r.Progressed = Progressed(true); r.Frame = Heliocentric; return r; },
         "Progressing advances a natal meridian around the observer's own zodiac; heliocentric charts cannot be "
         "progressed."},
        {"R8ProgressedAngleWithoutAngles",
         [] { auto r = Base(); r.Natal = Moment(); r.Progressed = Progressed(false); r.Bodies = Pick({0, 1000}); return r; },
         "A progressed diurnal angle comes from the caller's angle method, not from a houses call at the progressed "
         "instant; supply the progressed angles when the progressed set plots one."},
        {"R9ProgressedVertex",
         [] {
             // The progressed angles are supplied, so rule 8 is met and only the Vertex can be the
             // cause. It is made by hand because Pick takes its bodies from the catalogue.
             auto r = Base();
             r.Natal = Moment();
             r.Progressed = Progressed(true);
             r.Bodies = MakeList<Body>({Body{1004, "Vertex", "Vx", BodyType::DiurnalAngle, false}});
             return r;
         },
         "No progressed angle method defines a progressed Vertex; it cannot be plotted in a progressed set."},
        {"R10HeliocentricHouses",
         [] { auto r = Base(); r.Frame = Heliocentric; r.HouseSystem = HouseSystem::Placidus; return r; },
         "Heliocentric charts have no horizon and cannot calculate houses; the house system must be null."},
        {"R10BeforeR11",
         [] { auto r = Base(); r.Frame = Heliocentric; r.HouseSystem = HouseSystem::Koch; r.Bodies = Pick({1000}); return r; },
         "Heliocentric charts have no horizon and cannot calculate houses; the house system must be null."},
        {"R11HeliocentricAngleInBodies", [] { auto r = Base(); r.Frame = HelioEquatorial; r.Bodies = Pick({0, 1001}); return r; },
         "Heliocentric charts have no horizon and cannot plot diurnal angles."},
        {"R11HeliocentricAngleInNatalBodiesOnly",
         [] { auto r = Base(); r.Frame = Heliocentric; r.Natal = Moment(); r.NatalBodies = Pick({1000}); return r; },
         "Heliocentric charts have no horizon and cannot plot diurnal angles."},
        {"UnknownZodiacSystem",
         [] { auto r = Base(); r.Frame.ZodiacSystem = static_cast<ZodiacSystem>(7); return r; }, UnknownFrame},
        {"UnknownCoordinateOrigin",
         [] { auto r = Base(); r.Frame.CoordinateOrigin = static_cast<CoordinateOrigin>(-1); return r; }, UnknownFrame},
        {"UnknownReferencePlane",
         [] { auto r = Base(); r.Frame.ReferencePlane = static_cast<ReferencePlane>(2); return r; }, UnknownFrame},
        {"UnknownFrameRuleComesFirst",
         [] { auto r = Base(); r.Directed = Directed(); r.Frame.ZodiacSystem = static_cast<ZodiacSystem>(7); return r; },
         UnknownFrame},
        {"ValidNatal", [] { auto r = Base(); r.HouseSystem = HouseSystem::Placidus; r.Bodies = GeoBodies(); return r; }, nullptr},
        {"ValidHeliocentricWithoutAngles", [] { auto r = Base(); r.Frame = Heliocentric; return r; }, nullptr},
        {"ValidProgressedAngleWithAngles",
         [] { auto r = Base(); r.Natal = Moment(); r.Progressed = Progressed(true); r.Bodies = Pick({0, 1000, 1002}); return r; },
         nullptr},
        {"ValidProgressedVertexOnlyAmongNatalBodies",
         [] {
             // The natal list is not progressed, so rules 8 and 9 look at Bodies alone, and
             // neither the Vertex nor the missing angles matter here. Rule 11 differs: a
             // heliocentric chart refuses an angle in either list.
             auto r = Base();
             r.Natal = Moment();
             r.Progressed = Progressed(false);
             r.NatalBodies = MakeList<Body>({Body{1004, "Vertex", "Vx", BodyType::DiurnalAngle, false}});
             return r;
         },
         nullptr},
        {"ValidSolarArc", [] { auto r = Base(); r.Natal = Moment(); r.Directed = Directed(); r.Bodies = GeoBodies(); return r; },
         nullptr},
    };
    return cases;
}

class RequestValidation : public ::testing::TestWithParam<std::size_t> {};

} // namespace

TEST_P(RequestValidation, FirstBrokenRuleNamesTheRequest) {
    const auto& c = Cases()[GetParam()];
    const auto request = c.Build();
    if (!c.Message) {
        EXPECT_NO_THROW(ChartCalculator::Validate(request));
        return;
    }
    try {
        ChartCalculator::Validate(request);
        FAIL() << "accepted; expected: " << c.Message;
    } catch (const ArgumentException& e) {
        // Each refusal has the same exception type and parameter name, so only the full message
        // proves which rule was applied.
        EXPECT_EQ(e.ParamName(), "request");
        EXPECT_EQ(e.Message(), c.Message);
    }
}

// The upper end is excluded, so indices run from 0 to size - 1 and new rows are picked up without
// a change here. Row names become test names and must be unique, made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rules, RequestValidation, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].Name); });

TEST(ChartCalculatorRefusal, ValidationComesFirstThenThePoolCheckAndNothingIsQueued) {
    // An earlier suite in the same process may have started the pool. The assertion stops the test
    // if it is still up, because the refusal below would then not be exercised.
    SwissEphemerisThreadPool::Shutdown();
    ASSERT_FALSE(SwissEphemerisThreadPool::IsInitialized());
    // A broken rule is reported as such even while the pool is down.
    auto broken = Base();
    broken.Frame = Heliocentric;
    broken.HouseSystem = HouseSystem::Placidus;
    EXPECT_THROW(Calculate(broken), ArgumentException);

    // A valid request is refused at once; the pool's own wait for start-up (RunAsync) is never reached.
    SwissEphemerisThreadPool::SetInitializationTimeoutForTesting(std::chrono::milliseconds(60000));
    // The pool's own wait is set to 60 seconds while the refusal must finish within 10, so a
    // calculator that waited for start-up would show in the elapsed time.
    const auto started = std::chrono::steady_clock::now();
    // The call stands outside the try block, so the refusal has to arrive through the awaited
    // task; an exception from the call itself would fail the test.
    auto task = ChartCalculator().CalculateAsync(Base());
    try {
        TestSupport::Await(std::move(task));
        FAIL() << "calculated without a pool";
    } catch (const ChartCalculationException& e) {
        EXPECT_TRUE(e.PoolUnavailable());
        EXPECT_EQ(e.Message(),
                  "The Swiss Ephemeris thread pool is not initialized. Chart calculation requires "
                  "Ephemeris.Initialize(...) followed by SwissEphemerisThreadPool.InitializeAsync(...) at application "
                  "startup.");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // The timeout is a static setting of the pool, so 60 seconds would otherwise carry over into
    // later tests.
    SwissEphemerisThreadPool::SetInitializationTimeoutForTesting(SwissEphemerisThreadPool::DefaultInitializationTimeout);
    EXPECT_FALSE(ChartCalculationException("x").PoolUnavailable());
}

TEST(ChartCalculationRequestTest, FromOverloadsBuildMomentsAndFrames) {
    // The pointers are kept because places are compared by identity below; another call to Paris()
    // would return a different object.
    auto record = London1990();
    auto paris = Paris();
    const auto bodies = GeoBodies();
    const auto aspects = DefaultAspects();

    const ChartContracts::MundaneChartParams mundane(WallClockDateTime(2025, 3, 1, 9, 0), paris, ZodiacSystem::Sidereal,
                                                     CoordinateOrigin::Topocentric, ReferencePlane::Equatorial);
    const auto m = ChartCalculationRequest::From(mundane, bodies, aspects, HouseSystem::Koch);
    EXPECT_EQ(m.Primary.Location(), std::shared_ptr<const ILocation>(paris));
    // A mundane moment is passed on without a UT instant, unlike the natal one below.
    EXPECT_FALSE(m.Primary.DateTimeUtc().has_value());
    EXPECT_EQ(m.Frame, (ChartFrame{ZodiacSystem::Sidereal, CoordinateOrigin::Topocentric, ReferencePlane::Equatorial}));
    // When the argument is left out the request holds an empty list, not a null pointer.
    EXPECT_TRUE(m.ParallelAspects && m.ParallelAspects->empty());
    EXPECT_FALSE(m.Natal.has_value());
    EXPECT_EQ(m.Bodies, bodies);

    // The natal moment is always resolved: 14:30 BST is 13:30 UT.
    const ChartContracts::NatalChartParams natal(record, record->NatalDateTime(), ZodiacSystem::Tropical,
                                                 CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    const auto n = ChartCalculationRequest::From(natal, bodies, aspects, std::nullopt, BothParallels());
    ASSERT_TRUE(n.Primary.DateTimeUtc().has_value());
    // The tolerance of 1e-9 days is under 0.1 milliseconds: room for rounding, yet far below the
    // one hour that a missed summer time would cost.
    EXPECT_NEAR(n.Primary.DateTimeUtc()->JulianDayNbr(), DateTimeUTC(1990, 6, 15, 13, 30, 0).JulianDayNbr(), 1e-9);
    EXPECT_EQ(n.ParallelAspects, BothParallels());

    const ChartContracts::TransitChartParams transit(WallClockDateTime(2025, 3, 1, 9, 0), paris, ZodiacSystem::Tropical,
                                                     CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, record,
                                                     record->NatalDateTime());
    const auto t = ChartCalculationRequest::From(transit, bodies, Pick({0}), aspects, HouseSystem::Placidus);
    ASSERT_TRUE(t.Natal.has_value());
    EXPECT_EQ(t.Natal->Location(), std::shared_ptr<const ILocation>(record));
    EXPECT_TRUE(t.Natal->DateTimeUtc().has_value());
    // Comparing addresses shows that a reference to Primary itself is returned, not a copy.
    EXPECT_EQ(&t.DisplayedPrimaryMoment(), &t.Primary);

    const ChartContracts::SecondaryProgressionsChartParams progression(
        record, record->NatalDateTime(), ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic,
        SecondaryProgressionSettings(SecondaryProgressionRate{}, 1.0, ProgressionDayType{}, ProgressedAngleMethod{},
                                     YearReckoning{}),
        WallClockDateTime(2025, 3, 1, 9, 0));
    const ChartProgressedSet set{ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), paris), DateTimeUTC(2448093.0),
                                 std::nullopt};
    const auto p = ChartCalculationRequest::From(progression, set, bodies, nullptr, aspects, HouseSystem::Placidus);
    // A progressed request keeps the natal moment as its primary one, and the moment of the
    // progressed set is what gets displayed. Code that displays Primary directly would show the
    // birth time.
    EXPECT_EQ(p.Primary, *p.Natal);
    EXPECT_EQ(p.DisplayedPrimaryMoment(), set.Moment);
    EXPECT_TRUE(p.ParallelAspects->empty());

    // Lists compare by identity.
    auto copy = p;
    EXPECT_EQ(copy, p);
    // The new list holds the same bodies in a separate object, which is enough to make the
    // requests unequal; the plain copy shared its pointers.
    copy.Bodies = MakeList(*bodies);
    EXPECT_NE(copy, p);
}

TEST(ChartMomentTest, SnapshotTakenAtConstructionAndIdentityEquality) {
    auto paris = Paris();
    const ChartMoment moment(WallClockDateTime(2025, 3, 1, 9, 0), paris);
    paris->SetLatitude(10.0);
    EXPECT_DOUBLE_EQ(moment.Place().Latitude, 48.8566);
    // The new moment takes its snapshot at latitude 10, yet the two are equal: equality goes by
    // the time and the place object, not by the copied coordinates. A duplicate of the place with
    // the same values is therefore unequal.
    EXPECT_EQ(moment, ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), paris));
    EXPECT_NE(moment, ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), std::make_shared<Location>(*paris)));
    EXPECT_THROW(ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), nullptr), ArgumentNullException);
}
