// Enumerations in JSON: integers, unknown values refused; AmbiguousTimeResolution by member name.
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/ParallelAspectDisplay.h"
#include "Common/Json.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/HouseSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Lumo::JsonException;
using Lumo::Json::json;
using Lumo::Json::ordered_json;
using Lumo::SwissEphemeris::AmbiguousTimeResolution;
using Lumo::SwissEphemeris::HouseSystem;

// Returns the message of the JsonException that read throws. If nothing is thrown the placeholder
// comes back, which matches no expected message, so an accepted value fails the test. Other
// exception types are not caught and fail the test on their own.
std::string ErrorOf(const json& value, auto read) {
    try {
        read(value);
    } catch (const JsonException& e) {
        return e.Message();
    }
    return "(no error)";
}

// json and ordered_json are separate types, so the conversion has to work for both; an enumeration
// nested in an object is written in the same way.
TEST(EnumJsonTest, EnumerationsAreWrittenAsTheirIntegers) {
    EXPECT_EQ(json(HouseSystem::Koch).dump(), "75");
    EXPECT_EQ(ordered_json(Lumo::AppServices::SwissEph::ChartType::Transit).dump(), "2");
    const json object = {{"HouseSystem", HouseSystem::Placidus}};
    EXPECT_EQ(object.dump(), R"({"HouseSystem":80})");
}

struct NumberCase {
    const char* Name;
    const char* Text;
    std::optional<HouseSystem> Expected; // none: refused
    // Compared only when Expected is empty; rows that are accepted leave it blank.
    const char* Message;
};

class HouseSystemFromJson : public ::testing::TestWithParam<NumberCase> {};

TEST_P(HouseSystemFromJson, ReadsOnlyIntegersThatNameAMember) {
    const auto& c = GetParam();
    // The value is parsed from text because the spelling decides how the library stores a number:
    // 75 as unsigned, -65 as signed and 80.0 as floating point. Each kind has to be handled by the
    // reader.
    const json value = json::parse(c.Text);
    if (c.Expected) {
        EXPECT_EQ(value.get<HouseSystem>(), *c.Expected);
        EXPECT_EQ(ordered_json::parse(c.Text).get<HouseSystem>(), *c.Expected);
    } else {
        // The exact message is checked for json; for ordered_json only the exception type is.
        EXPECT_EQ(ErrorOf(value, [](const json& v) { (void)v.get<HouseSystem>(); }), c.Message);
        EXPECT_THROW((void)ordered_json::parse(c.Text).get<HouseSystem>(), JsonException);
    }
}

// Refusals come in two kinds: not a 32-bit integer, or an integer without a member. The range is
// checked before narrowing, since 4294967371 is 2^32 + 75 and would otherwise turn into 75, which
// is Koch. A float passes only when it is whole, so 80.0 is Placidus and 75.5 is refused. A
// boolean is not taken as 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseSystemFromJson,
    ::testing::Values(
        NumberCase{"Member", "75", HouseSystem::Koch, ""}, NumberCase{"WholeFloat", "80.0", HouseSystem::Placidus, ""},
        NumberCase{"UnknownValueIsNotTheFirstMember", "90", std::nullopt, "The value 90 is not a valid HouseSystem."},
        NumberCase{"Zero", "0", std::nullopt, "The value 0 is not a valid HouseSystem."},
        NumberCase{"Negative", "-65", std::nullopt, "The value -65 is not a valid HouseSystem."},
        NumberCase{"Fraction", "75.5", std::nullopt, "Expected an integer for HouseSystem, found number."},
        NumberCase{"BeyondInt32", "4294967371", std::nullopt, "Expected an integer for HouseSystem, found number."},
        NumberCase{"HugeUnsigned", "18446744073709551615", std::nullopt,
                   "Expected an integer for HouseSystem, found number."},
        NumberCase{"MemberName", "\"Koch\"", std::nullopt, "Expected an integer for HouseSystem, found string."},
        NumberCase{"Null", "null", std::nullopt, "Expected an integer for HouseSystem, found null."},
        NumberCase{"Boolean", "true", std::nullopt, "Expected an integer for HouseSystem, found boolean."}),
    [](const auto& info) { return std::string(info.param.Name); });

// Null means absent only when an optional is asked for; the plain enumeration refuses it. An
// unknown number is an error in both forms and never becomes an empty optional.
TEST(EnumJsonTest, OptionalEnumerationsReadNullAsAbsentAndStillRefuseUnknownValues) {
    EXPECT_EQ(json(nullptr).get<std::optional<HouseSystem>>(), std::nullopt);
    EXPECT_EQ(json(87).get<std::optional<HouseSystem>>(), HouseSystem::WholeSign);
    EXPECT_THROW((void)json(1).get<std::optional<HouseSystem>>(), JsonException);
    EXPECT_THROW((void)json(4).get<Lumo::ChartContracts::ParallelAspectDisplay>(), JsonException);
}

// This enumeration departs from the integer form used for the others, so renaming one of its
// members changes the JSON that is written.
TEST(EnumJsonTest, AmbiguousTimeResolutionIsWrittenAsItsMemberName) {
    EXPECT_EQ(json(AmbiguousTimeResolution::Later).dump(), R"("Later")");
    EXPECT_EQ(json(AmbiguousTimeResolution::Earlier).dump(), R"("Earlier")");
    EXPECT_EQ(json(AmbiguousTimeResolution::Default).dump(), R"("Default")");
}

// Reading is wider than writing: a name or an integer is accepted.
TEST(EnumJsonTest, AmbiguousTimeResolutionReadsANameOrAnInteger) {
    EXPECT_EQ(json("Later").get<AmbiguousTimeResolution>(), AmbiguousTimeResolution::Later);
    EXPECT_EQ(json(2).get<AmbiguousTimeResolution>(), AmbiguousTimeResolution::Later);
    EXPECT_EQ(json(1).get<AmbiguousTimeResolution>(), AmbiguousTimeResolution::Earlier);
    EXPECT_EQ(ErrorOf(json("later"), [](const json& v) { (void)v.get<AmbiguousTimeResolution>(); }),
              "The text \"later\" is not a member of AmbiguousTimeResolution.");
    // Text is matched against names only. The integer 2 is Later, but the same digit in quotes is
    // refused.
    EXPECT_EQ(ErrorOf(json("2"), [](const json& v) { (void)v.get<AmbiguousTimeResolution>(); }),
              "The text \"2\" is not a member of AmbiguousTimeResolution.");
    // One past the highest member, Later with 2.
    EXPECT_EQ(ErrorOf(json(3), [](const json& v) { (void)v.get<AmbiguousTimeResolution>(); }),
              "The value 3 is not a valid AmbiguousTimeResolution.");
}

} // namespace
