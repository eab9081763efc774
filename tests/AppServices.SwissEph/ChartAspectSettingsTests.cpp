/*
 * Checks how the aspect lists of each chart kind are defaulted, read from JSON, repaired, saved
 * and backed up, then how angles are matched against such a list and how a catalogue ties the
 * documents of the chart kinds together. The file tests write raw text into the fixture's data
 * folder, load it through a new service and inspect the current list or the bytes saved. The
 * resolver tests touch no files and work on lists built in memory. The catalogue tests use fake
 * documents whose loads finish only on request, so the order of completion is under the test's
 * control; the last test runs the real services over real files. The default table near the top
 * holds the expected values for the missing-file and septile tests.
 */
#include "SettingsTestSupport.h"

#include "AppServices.SwissEph/AspectSettingsResolver.h"
#include "AppServices.SwissEph/ChartAspectSettingsCatalog.h"
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "AppServices.SwissEph/ParallelAspectSettingsService.h"
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"

#include "TestSupport/Await.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>

using namespace Lumo::AppServices::SwissEph;
using namespace Lumo::AppServices::SwissEph::Interfaces;
using SettingsTests::AllLinesEndWithCrLf;
using SettingsTests::ChangeCounter;
using TestSupport::Await;
using nlohmann::ordered_json;

namespace {

class AspectSettingsTest : public SettingsTests::DataFolderTest {
protected:
    // Each call gives an independent service over the fixture's same data folder and logger. A
    // second service therefore sees only what the first one saved to disk, which is how the
    // round-trip tests prove that a value reached the file.
    std::unique_ptr<ChartAspectSettingsService> NewService(ChartType kind = ChartType::Natal) {
        return std::make_unique<ChartAspectSettingsService>(kind, appData, logger);
    }
    // The content must be on disk before LoadAsync runs. The list is returned by value, so it
    // stays usable after the local service is gone.
    std::vector<AspectSetting> LoadFile(const std::string& content, ChartType kind = ChartType::Natal) {
        Write(ChartAspectSettingsService::GetFileName(kind), content);
        auto service = NewService(kind);
        Await(service->LoadAsync());
        return *service->Current();
    }
};

// The default aspect table, typed from the product's description of the defaults.
struct DefaultRow {
    const char* Name;
    // Both sides of the circle are listed, as 120 and 240 for the trine, because the resolver does
    // not mirror or wrap an angle before comparing it.
    std::vector<double> Angles;
    const char* Color;
    char Group; // 'M' major, 'S' sextile, 'm' minor
};
const std::vector<DefaultRow>& DefaultTable() {
    static const std::vector<DefaultRow> rows{
        {"Conjunct", {0}, "#FF808080", 'M'},
        {"Opposite", {180}, "#FFCC2222", 'M'},
        {"Trine", {120, 240}, "#FF2255CC", 'M'},
        {"Square", {90, 270}, "#FFCC2222", 'M'},
        {"Quintile", {72, 144, 216, 288}, "#FF9933CC", 'm'},
        {"Sextile", {60, 300}, "#FF20B2AA", 'S'},
        {"Septile", {51.42857, 102.85714, 154.28571, 205.71429, 257.14286, 308.57143}, "#FF2E9E44", 'm'},
        {"Octile", {45, 135, 225, 315}, "#FFEE8800", 'm'},
        {"Semisextile", {30, 330}, "#FF5F8FA8", 'm'},
        {"Quincunx", {150, 210}, "#FF9C6B42", 'm'},
    };
    return rows;
}

// The expected orb of each group in the default table for one chart kind.
struct OrbCase {
    ChartType Kind;
    double Major, Sextile, Minor;
};
// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class DefaultOrbsTest : public AspectSettingsTest, public ::testing::WithParamInterface<OrbCase> {};

} // namespace

// Nothing is written to the folder first, so the load finds no file for the kind.
TEST_P(DefaultOrbsTest, AMissingFileGivesTheTenDefaultsWithTheKindsOrbs) {
    const auto& c = GetParam();
    auto service = NewService(c.Kind);
    ChangeCounter changes(service->Changed());
    Await(service->LoadAsync());
    // Keeping the defaults is not a change. A file that is read does raise the event, even when it
    // holds an empty array, as a later test shows.
    EXPECT_EQ(changes.Count(), 0);
    const auto& list = *service->Current();
    // This has to stop the test on a mismatch, since the loop indexes both tables by the same
    // position.
    ASSERT_EQ(list.size(), DefaultTable().size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& row = DefaultTable()[i];
        EXPECT_EQ(list[i].Name, row.Name);
        EXPECT_EQ(list[i].Angles, row.Angles) << row.Name;
        EXPECT_EQ(list[i].ColorHex, row.Color) << row.Name;
        // The row's group selects the orb: for Natal the Trine expects 6, the Sextile 3 and the
        // Quintile 1.
        EXPECT_EQ(list[i].Orb, row.Group == 'M' ? c.Major : row.Group == 'S' ? c.Sextile : c.Minor) << row.Name;
    }
}

// Only Natal tells the three groups apart, and primary directions get no orb at all. The last case
// casts a bare number to the kind and still expects 1 throughout, so choosing the orbs must not
// fail on a value without orbs of its own.
INSTANTIATE_TEST_SUITE_P(Kinds, DefaultOrbsTest,
                         ::testing::Values(OrbCase{ChartType::Natal, 6, 3, 1},
                                           OrbCase{ChartType::PrimaryDirections, 0, 0, 0},
                                           OrbCase{ChartType::Mundane, 1, 1, 1}, OrbCase{ChartType::Transit, 1, 1, 1},
                                           OrbCase{ChartType::SolarArcDirections, 1, 1, 1},
                                           OrbCase{ChartType::SecondaryProgressions, 1, 1, 1},
                                           OrbCase{static_cast<ChartType>(17), 1, 1, 1}));

// Changes both an entry and the angle vector inside another entry, so sharing at either level
// would show up in the second list.
TEST(AspectDefaultsTest, EachCallBuildsANewList) {
    auto first = ChartAspectSettingsService::CreateDefaults(ChartType::Natal);
    first[0].Name = "changed";
    // Entry 2 is the Trine with two angles; were the vector shared, the second list would report
    // three.
    first[2].Angles->push_back(1);
    auto second = ChartAspectSettingsService::CreateDefaults(ChartType::Natal);
    EXPECT_EQ(second[0].Name, "Conjunct");
    EXPECT_EQ(second[2].Angles->size(), 2u);
}

// File names take the member name without a space, unlike log and error texts, which use a display
// name such as "Primary Directions".
TEST(AspectDefaultsTest, FileNamesUseTheChartKindsMemberName) {
    EXPECT_EQ(ChartAspectSettingsService::GetFileName(ChartType::Natal), "NatalChartAspectSettings.json");
    EXPECT_EQ(ChartAspectSettingsService::GetFileName(ChartType::SecondaryProgressions),
              "SecondaryProgressionsChartAspectSettings.json");
}

TEST_F(AspectSettingsTest, AnEmptyArrayLoadsAsAnEmptyListNotAsTheDefaults) {
    Write("NatalChartAspectSettings.json", "[]");
    auto service = NewService();
    ChangeCounter changes(service->Changed());
    Await(service->LoadAsync());
    EXPECT_TRUE(service->Current()->empty());
    // The event is raised once because the list came from the file, in contrast to the silent load
    // of a missing file.
    EXPECT_EQ(changes.Count(), 1);
}

// A JSON null and a file of zero length both leave the ten defaults in place, whereas an empty
// array replaces them.
TEST_F(AspectSettingsTest, ANullOrEmptyFileKeepsTheDefaults) {
    EXPECT_EQ(LoadFile("null").size(), 10u);
    EXPECT_EQ(LoadFile("").size(), 10u);
}

// Ten entries go in and five come out. The first five are dropped because the name or the angle
// list is missing or null, or the entry itself is null; the other five stay in file order with
// single members repaired. No faulty entry here costs the others their place, unlike the wrongly
// typed values of the next test.
TEST_F(AspectSettingsTest, EntriesAreRepairedOneByOne) {
    auto list = LoadFile(R"([
        {"Orb": 2, "ColorHex": "#FF000000", "Angles": [10]},
        {"Name": "NoAngles", "Orb": 2, "ColorHex": "#FF000000"},
        {"Name": "NullAngles", "Orb": 2, "Angles": null},
        {"Name": null, "Angles": [20]},
        null,
        {"Name": "Negative", "Orb": -2, "ColorHex": "#FF111111", "Angles": [30]},
        {"Name": "NoColour", "Orb": 4, "Angles": [40, 320]},
        {"Name": "", "Orb": 25, "ColorHex": "not a colour", "Angles": []},
        {"Name": "NoOrb", "ColorHex": null, "Angles": [50], "Unknown": {"x": 1}},
        {"Name": "Negative", "Orb": 1, "ColorHex": "#FF111111", "Angles": [30]}
    ])");
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].Name, "Negative");
    // The orb of -2 is raised to 0 and the entry is kept.
    EXPECT_EQ(list[0].Orb, 0);
    EXPECT_EQ(list[1].Name, "NoColour");
    EXPECT_EQ(list[1].ColorHex, "#FF808080");
    EXPECT_EQ(list[1].Angles, (std::vector<double>{40, 320}));
    EXPECT_EQ(list[2].Name, "");             // an empty name stays
    EXPECT_EQ(list[2].Orb, 25);              // no upper limit
    EXPECT_EQ(list[2].ColorHex, "not a colour"); // present colours are not checked
    EXPECT_TRUE(list[2].Angles->empty());    // an empty angle list stays
    EXPECT_EQ(list[3].Name, "NoOrb");
    // An absent orb reads as 0, not as the kind's default orb. An orb that is present but null is
    // treated differently: it makes the whole file malformed.
    EXPECT_EQ(list[3].Orb, 0);
    EXPECT_EQ(list[3].ColorHex, "#FF808080");
    EXPECT_EQ(list[4].Orb, 1); // duplicates are kept
}

// One value of the wrong type, a null inside an angle list, a wrong outer shape or a trailing
// comma rejects the whole document, so even a file with a usable name falls back to the ten
// defaults. The original text is not lost, because the save that replaces it first keeps a copy.
TEST_F(AspectSettingsTest, ATextOrNullOrbMakesTheFileMalformedAndTheNextSaveBacksItUp) {
    for (const char* content : {R"([{"Name":"Trine","Orb":"6","Angles":[120]}])",
                                R"([{"Name":"Trine","Orb":null,"Angles":[120]}])",
                                R"([{"Name":"Trine","Orb":6,"Angles":[120,null]}])", R"([{"Name":5,"Angles":[1]}])",
                                R"([{"Name":"Trine","Angles":120}])", R"({"Name":"Trine"})", R"([1])",
                                R"([{"Name":"Trine","Orb":6,"Angles":[120],}])"}) {
        const std::string file = "NatalChartAspectSettings.json";
        // All cases share one folder, so the backup of the previous case is removed; otherwise the
        // final comparison could meet the wrong text.
        std::filesystem::remove(folder / (file + ".bak"));
        Write(file, content);
        auto service = NewService();
        Await(service->LoadAsync());
        EXPECT_EQ(service->Current()->size(), 10u) << content;
        // No change is applied before this save, so the backup does not depend on an edit. It must
        // match the rejected content byte for byte.
        Await(service->SaveAsync());
        EXPECT_EQ(Read(file + ".bak"), content);
    }
}

TEST_F(AspectSettingsTest, SavesWriteEveryMemberInOrderWithPlainNumbers) {
    auto service = NewService();
    // Shrinking to two entries leaves Conjunct and Opposite, enough for one full entry and one
    // with an absent colour.
    Await(service->ApplyAsync([](std::vector<AspectSetting>& list) {
        list.resize(2);
        list[1].ColorHex.reset(); // written as null
    }));
    Await(service->SaveAsync());
    const std::string text = Read("NatalChartAspectSettings.json");
    EXPECT_TRUE(AllLinesEndWithCrLf(text));
    // Searched in the raw text because the parsed document cannot show the difference: 6 and 6.0
    // compare equal as JSON numbers, while the library's own output for a double would be 6.0.
    EXPECT_NE(text.find("\"Orb\": 6,"), std::string::npos);
    // The ordered variant keeps the members as they stand in the file. The plain JSON type would
    // sort the keys and hide a wrong order.
    ordered_json saved = ordered_json::parse(text);
    ASSERT_EQ(saved.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved[0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Name", "Orb", "ColorHex", "Angles"}));
    EXPECT_EQ(saved[0]["Angles"], ordered_json::array({0}));
    EXPECT_TRUE(saved[1]["ColorHex"].is_null());

    // Written and read back: the same list, the colour repaired.
    auto next = NewService();
    Await(next->LoadAsync());
    ASSERT_EQ(next->Current()->size(), 2u);
    EXPECT_EQ((*next->Current())[1].Name, "Opposite");
    EXPECT_EQ((*next->Current())[1].ColorHex, "#FF808080");
}

TEST_F(AspectSettingsTest, TheSeptileAnglesSurviveTheFile) {
    auto service = NewService(ChartType::Transit);
    Await(service->SaveAsync());
    auto next = NewService(ChartType::Transit);
    Await(next->LoadAsync());
    // Entry 6 is the Septile, whose angles have five decimals. The doubles are compared exactly,
    // so losing a digit on the way through the file would fail here.
    EXPECT_EQ((*next->Current())[6].Angles, DefaultTable()[6].Angles);
}

TEST_F(AspectSettingsTest, DocumentsNameThemselvesByTheKindsDisplayName) {
    auto service = NewService(ChartType::PrimaryDirections);
    // The throwing subscriber is there to make the service log a message containing its own
    // display name. It has to stay subscribed while the change is applied.
    Lumo::EventSubscription<> failing(service->Changed(), [] { throw std::runtime_error("x"); });
    // A change function that alters nothing still raises the event. The subscriber's exception
    // ends up in the log and does not reach this await.
    Await(service->ApplyAsync([](std::vector<AspectSetting>&) {}));
    EXPECT_TRUE(logger->Contains("A Primary Directions chart aspect settings Changed subscriber threw"));
}

// ---- Resolving angles.

namespace {
// One angle and the outcome expected for it. The name also becomes the suffix of the generated
// test, so it may hold only letters, digits and underscores.
struct ResolveCase {
    const char* Name;
    double Angle;
    const char* Expected; // nullptr: not listed
    // An unlisted angle still gets an orb, namely 1, whatever the orbs in the list are.
    double Orb;
};
class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};
} // namespace

TEST_P(ResolveTest, AgainstTheNatalDefaults) {
    const auto& c = GetParam();
    auto defaults = ChartAspectSettingsService::CreateDefaults(ChartType::Natal);
    ResolvedAspect result = AspectSettingsResolver::Resolve(c.Angle, defaults);
    // The result carries the angle that was asked for, not the listed one it matched: 90.0009
    // stays 90.0009.
    EXPECT_EQ(result.Angle, c.Angle);
    EXPECT_EQ(result.Orb, c.Orb);
    if (c.Expected) {
        EXPECT_EQ(result.Name, c.Expected);
        EXPECT_TRUE(result.IsListed());
        EXPECT_TRUE(result.ColorHex.has_value());
    } else {
        EXPECT_FALSE(result.Name.has_value());
        EXPECT_FALSE(result.ColorHex.has_value());
        EXPECT_FALSE(result.IsListed());
    }
}

// The cases fix the tolerance between 0.0009 and 0.0011 degrees. An exact seventh of the circle,
// 51.428571..., lies about 0.0000014 from the listed 51.42857 and matches, while 51.43 is about
// 0.0014 away and does not. Distance is not measured around the circle: 359.9995 and 360 do not
// reach the Conjunct at 0, and -90 is not read as 270.
INSTANTIATE_TEST_SUITE_P(Angles, ResolveTest,
                         ::testing::ValuesIn(std::vector<ResolveCase>{
                             {"ExactSeptile", 360.0 / 7, "Septile", 1},
                             {"SeptileRoundedTooFar", 51.43, nullptr, 1},
                             {"ThirdSeptile", 3 * 360.0 / 7, "Septile", 1},
                             {"Trine", 240, "Trine", 6},
                             {"Sextile", 300, "Sextile", 3},
                             {"WithinTolerance", 90.0009, "Square", 6},
                             {"BeyondTolerance", 90.0011, nullptr, 1},
                             {"NoWrapBelow360", 359.9995, nullptr, 1},
                             {"NoWrapAt360", 360, nullptr, 1},
                             {"NoNegativeWrap", -90, nullptr, 1},
                             {"Unlisted", 100, nullptr, 1},
                         }),
                         [](const auto& info) { return std::string(info.param.Name); });

// The angle 90.0005 is within tolerance of both aspects. List order decides, even though 90 is
// only the second angle of "First", so the orb is 2 and not 3.
TEST(AspectResolverTest, TheEarlierAspectWinsAndAnEmptyListListsNothing) {
    std::vector<AspectSetting> settings{AspectSetting("First", 2, "#FF000001", std::vector<double>{45, 90}),
                                        AspectSetting("Second", 3, "#FF000002", std::vector<double>{90})};
    ResolvedAspect first = AspectSettingsResolver::Resolve(90.0005, settings);
    EXPECT_EQ(first, (ResolvedAspect{90.0005, 2, "First", "#FF000001"}));

    ResolvedAspect none = AspectSettingsResolver::Resolve(90, std::vector<AspectSetting>{});
    EXPECT_EQ(none, (ResolvedAspect{90, 1.0, std::nullopt, std::nullopt}));
    EXPECT_FALSE(none.IsListed());
}

// A repeated angle is resolved again, not merged, so results can be paired with the input angles
// by index.
TEST(AspectResolverTest, ListsResolveOneResultPerAngleInOrder) {
    auto defaults = ChartAspectSettingsService::CreateDefaults(ChartType::Natal);
    std::vector<double> angles{90, 90, 30};
    auto results = AspectSettingsResolver::Resolve(angles, defaults);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].Name, "Square");
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2].Name, "Semisextile");
}

// Equality here treats two NaN angles as equal, which a plain comparison of doubles would not.
// Names are compared case-sensitively, and an empty name differs from an absent one, although the
// text form prints nothing for an absent name.
TEST(AspectResolverTest, ResolvedAspectEqualityAndText) {
    const double nan = std::nan("");
    EXPECT_EQ((ResolvedAspect{nan, 1, std::nullopt, std::nullopt}), (ResolvedAspect{nan, 1, std::nullopt, std::nullopt}));
    EXPECT_NE((ResolvedAspect{90, 1, "Square", std::nullopt}), (ResolvedAspect{90, 1, "square", std::nullopt}));
    EXPECT_NE((ResolvedAspect{90, 1, std::string(), std::nullopt}), (ResolvedAspect{90, 1, std::nullopt, std::nullopt}));
    EXPECT_EQ((ResolvedAspect{90, 6, "Square", "#FFCC2222"}).ToString(),
              "ResolvedAspect { Angle = 90, Orb = 6, Name = Square, ColorHex = #FFCC2222, IsListed = True }");
    EXPECT_EQ((ResolvedAspect{51.43, 1, std::nullopt, std::nullopt}).ToString(),
              "ResolvedAspect { Angle = 51.43, Orb = 1, Name = , ColorHex = , IsListed = False }");
}

// ---- The catalogue.

namespace {

// A document whose load the test completes or fails.
template <class Document, class Interface>
class FakeDocument final : public Interface {
public:
    explicit FakeDocument(Lumo::AppServices::SwissEph::ChartType kind) : m_kind(kind) {}
    // The method has the same name as the enum and hides it inside this class, which is why the
    // type is written with its full namespace here and for the field.
    Lumo::AppServices::SwissEph::ChartType ChartType() const override { return m_kind; }
    std::shared_ptr<Document> Current() const override { return m_document; }
    Lumo::Event<>& Changed() override { return m_changed; }
    // The call is counted before the wait, so a test can see that a load has started. If the load
    // is failed, the await throws and Finished stays false.
    QCoro::Task<void> LoadAsync() override {
        ++LoadCalls;
        auto wait = Load.Task();
        co_await wait;
        Finished = true;
    }
    // The change runs at once on the held document and Changed is not raised.
    QCoro::Task<void> ApplyAsync(std::function<void(Document&)> change) override {
        change(*m_document);
        co_return;
    }
    QCoro::Task<void> SaveAsync() override { co_return; }
    void Apply(std::function<void(Document&)> change) override { change(*m_document); }
    void Save() override {}

    // The test ends the load through this source, by SetResult or SetException; until then
    // LoadAsync stays suspended.
    Lumo::TaskCompletionSource<void> Load;
    int LoadCalls = 0;
    bool Finished = false;

private:
    Lumo::AppServices::SwissEph::ChartType m_kind;
    std::shared_ptr<Document> m_document = std::make_shared<Document>();
    Lumo::Event<> m_changed;
};
using FakeAspects = FakeDocument<std::vector<AspectSetting>, IChartAspectSettingsService>;
using FakeParallels = FakeDocument<ParallelAspectSettings, IParallelAspectSettingsService>;

// One fake is made per listed kind, in the given order and with repeats kept, so the same helper
// can build duplicate registrations.
std::vector<std::shared_ptr<IChartAspectSettingsService>> Aspects(std::initializer_list<ChartType> kinds) {
    std::vector<std::shared_ptr<IChartAspectSettingsService>> services;
    for (auto kind : kinds) services.push_back(std::make_shared<FakeAspects>(kind));
    return services;
}
std::vector<std::shared_ptr<IParallelAspectSettingsService>> Parallels(std::initializer_list<ChartType> kinds) {
    std::vector<std::shared_ptr<IParallelAspectSettingsService>> services;
    for (auto kind : kinds) services.push_back(std::make_shared<FakeParallels>(kind));
    return services;
}

// Hands the caught error back by value so that the caller can check message and parameter name
// outside the catch. If nothing is thrown, the test is marked as failed and an empty error is
// returned to let it run on; exceptions of other types pass through.
template <class F>
Lumo::ArgumentException CatchArgumentError(F&& build) {
    try {
        build();
    } catch (const Lumo::ArgumentException& e) {
        return e;
    }
    ADD_FAILURE() << "no argument error";
    return Lumo::ArgumentException("");
}

} // namespace

TEST(AspectCatalogTest, DuplicateRegistrationsAreRefusedNamingTheKind) {
    auto aspects = CatchArgumentError([] {
        ChartAspectSettingsCatalog(Aspects({ChartType::Natal, ChartType::Natal}), Parallels({ChartType::Natal}));
    });
    EXPECT_EQ(aspects.Message(), "Duplicate Natal chart settings service registration.");
    EXPECT_EQ(aspects.ParamName(), "aspectSettingsServices");

    // The aspect services are free of duplicates this time, so the error has to come from the
    // second sequence, and the parameter name says so.
    auto parallels = CatchArgumentError([] {
        ChartAspectSettingsCatalog(Aspects({ChartType::PrimaryDirections}),
                                   Parallels({ChartType::PrimaryDirections, ChartType::PrimaryDirections}));
    });
    EXPECT_EQ(parallels.Message(), "Duplicate PrimaryDirections chart settings service registration.");
    EXPECT_EQ(parallels.ParamName(), "parallelSettingsServices");
}

TEST(AspectCatalogTest, BothSequencesMustCoverTheSameKinds) {
    const std::string message = "The aspect and parallel aspect settings services must cover the same chart types.";
    auto fiveOfSix = CatchArgumentError([] {
        ChartAspectSettingsCatalog(Aspects({ChartType::Mundane, ChartType::Natal, ChartType::Transit,
                                            ChartType::PrimaryDirections, ChartType::SolarArcDirections,
                                            ChartType::SecondaryProgressions}),
                                   Parallels({ChartType::Mundane, ChartType::Natal, ChartType::Transit,
                                              ChartType::PrimaryDirections, ChartType::SolarArcDirections}));
    });
    EXPECT_EQ(fiveOfSix.Message(), message);
    EXPECT_EQ(fiveOfSix.ParamName(), "parallelSettingsServices");

    // Both sequences hold one service, so comparing the counts would not notice the mismatch; the
    // kinds themselves have to be compared.
    auto sameCountOtherKinds = CatchArgumentError([] {
        ChartAspectSettingsCatalog(Aspects({ChartType::Natal}), Parallels({ChartType::Transit}));
    });
    EXPECT_EQ(sameCountOtherKinds.Message(), message);

    // A null entry is reported as a null argument, not as a difference in the kinds covered.
    EXPECT_THROW(ChartAspectSettingsCatalog(Aspects({ChartType::Natal}), {nullptr}), Lumo::ArgumentNullException);
}

TEST(AspectCatalogTest, LookupsGiveTheRegisteredDocumentOrAnError) {
    auto aspects = Aspects({ChartType::Natal, ChartType::Transit});
    // Registered in the opposite order to the aspects, so a lookup by position would return the
    // wrong document; Transit is at index 1 in one list and at 0 in the other.
    auto parallels = Parallels({ChartType::Transit, ChartType::Natal});
    ChartAspectSettingsCatalog catalog(aspects, parallels);
    EXPECT_EQ(catalog.GetAspectSettings(ChartType::Transit), aspects[1]);
    EXPECT_EQ(catalog.GetParallelSettings(ChartType::Transit), parallels[0]);
    try {
        catalog.GetAspectSettings(ChartType::PrimaryDirections);
        ADD_FAILURE();
    } catch (const Lumo::InvalidOperationException& e) {
        // The lookup error uses the display name with a space, while the duplicate error above
        // uses the member name.
        EXPECT_STREQ(e.what(), "No aspect settings services are registered for Primary Directions charts.");
    }
    try {
        catalog.GetParallelSettings(ChartType::Mundane);
        ADD_FAILURE();
    } catch (const Lumo::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "No aspect settings services are registered for Mundane charts.");
    }
}

// The first load fails at once and the last one finishes later, so a catalogue that gave up at the
// first error would end before the last document is done.
TEST(AspectCatalogTest, LoadAllStartsEveryLoadAndFailsOnlyAfterAllHaveFinished) {
    auto aspects = Aspects({ChartType::Natal, ChartType::Transit});
    auto parallels = Parallels({ChartType::Natal, ChartType::Transit});
    ChartAspectSettingsCatalog catalog(aspects, parallels);
    // Kept without awaiting it: the loads are still held open, so the counts below show that all
    // four were started before one had finished.
    auto all = catalog.LoadAllAsync();
    std::vector<FakeAspects*> a;
    std::vector<FakeParallels*> p;
    // The downcasts hold because the helpers create only these fakes. The raw pointers are
    // borrowed from the two lists, which outlive them.
    for (auto& s : aspects) a.push_back(static_cast<FakeAspects*>(s.get()));
    for (auto& s : parallels) p.push_back(static_cast<FakeParallels*>(s.get()));
    for (auto* s : a) EXPECT_EQ(s->LoadCalls, 1);
    for (auto* s : p) EXPECT_EQ(s->LoadCalls, 1);

    a[0]->Load.SetException(std::make_exception_ptr(Lumo::IOException("natal load failed")));
    a[1]->Load.SetResult();
    p[0]->Load.SetResult();
    // The copy refers to the same pending load, so completing it from the timer completes the
    // document's own wait.
    Lumo::TaskCompletionSource<void> lastGate = p[1]->Load;
    // The timer fires from the event loop, which runs while the test awaits the combined task.
    QTimer::singleShot(50, [lastGate]() mutable { lastGate.SetResult(); });
    EXPECT_THROW(Await(all), Lumo::IOException);
    // The load error came out only after this delayed document had finished. Without the wait for
    // all loads, this flag would still be false.
    EXPECT_TRUE(p[1]->Finished);
    EXPECT_TRUE(a[1]->Finished);
}

// Six chart kinds with two documents each make the twelve. Only two files exist, so the test also
// shows that each document reads its own file and that a kind without one, such as Mundane, keeps
// its ten defaults.
TEST_F(AspectSettingsTest, TheRegisteredCatalogueLoadsTwelveDocumentsFromTheirFiles) {
    Write("NatalChartAspectSettings.json", R"([{"Name":"Square","Orb":4,"ColorHex":"#FF000000","Angles":[90]}])");
    Write("TransitDeclinationAspectSettings.json", R"({"ParallelOrb":0.3})");
    TestSupport::RecordingLoggerFactory loggers;
    auto catalog = ChartAspectSettingsCatalog::Create(appData, loggers);
    Await(catalog->LoadAllAsync());
    EXPECT_EQ(catalog->GetAspectSettings(ChartType::Natal)->Current()->size(), 1u);
    EXPECT_EQ(catalog->GetAspectSettings(ChartType::Natal)->ChartType(), ChartType::Natal);
    EXPECT_EQ(catalog->GetAspectSettings(ChartType::Mundane)->Current()->size(), 10u);
    // The file's key is "ParallelOrb", while the member it fills is ParallelEquatorialOrb.
    EXPECT_EQ(catalog->GetParallelSettings(ChartType::Transit)->Current()->ParallelEquatorialOrb, 0.3);
    EXPECT_EQ(catalog->GetParallelSettings(ChartType::SecondaryProgressions)->ChartType(),
              ChartType::SecondaryProgressions);
    auto categories = loggers.Categories();
    // One logger is requested per document, under the category of its service class, which gives
    // six of each.
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Lumo.AppServices.SwissEph.ChartAspectSettingsService"), 6);
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Lumo.AppServices.SwissEph.ParallelAspectSettingsService"),
              6);
}
