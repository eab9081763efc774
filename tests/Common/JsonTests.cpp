/*
 * Checks the strict layer that sits on top of the JSON library: typed reads, member lookup,
 * parsing and writing. The read tests expect a JsonException where a value would have to be bent
 * to fit, so a bad document fails at the read. The write tests run a table of documents through
 * one parameterized body, which compares the text exactly and then parses it again to show that no
 * value was lost.
 */
#include "Common/Json.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Lumo;
using Lumo::Json::json;

enum class Color { Red = 0, Green = 1, Blue = 5 };

TEST(JsonTest, Int32ReadsAreStrict) {
    EXPECT_EQ(Json::ReadInt32(json(12), "n"), 12);
    // A real without a fraction counts as a whole number, so 3.0 reads as 3 while 3.5 on the next
    // line is refused rather than rounded.
    EXPECT_EQ(Json::ReadInt32(json(3.0), "n"), 3);
    EXPECT_THROW(Json::ReadInt32(json(3.5), "n"), JsonException);
    // One above INT32_MAX (2147483647): the value must be refused, not wrapped round to a negative
    // number. The lowest 32-bit value, two lines of code away, still has to pass.
    EXPECT_THROW(Json::ReadInt32(json(2147483648LL), "n"), JsonException);
    EXPECT_EQ(Json::ReadInt32(json(-2147483648LL), "n"), INT32_MIN);
    EXPECT_THROW(Json::ReadInt32(json("12"), "n"), JsonException);
    EXPECT_THROW(Json::ReadInt32(json(nullptr), "n"), JsonException);
}

TEST(JsonTest, EnumReadsRefuseUnknownValues) {
    auto members = {Color::Red, Color::Green, Color::Blue};
    EXPECT_EQ(Json::ReadEnum(json(5), members, "Color"), Color::Blue);
    // 2 lies between Green (1) and Blue (5), so a check of the lowest and highest value would let
    // it through. The read has to compare against the listed members.
    EXPECT_THROW(Json::ReadEnum(json(2), members, "Color"), JsonException);
    EXPECT_THROW(Json::ReadEnum(json("Red"), members, "Color"), JsonException);
}

TEST(JsonTest, OptionalMapsToNull) {
    std::optional<int> none;
    std::optional<int> some = 4;
    EXPECT_EQ(json(none).dump(), "null");
    EXPECT_EQ(json(some).dump(), "4");
    EXPECT_EQ(json::parse("null").get<std::optional<int>>(), std::nullopt);
    EXPECT_EQ(json::parse("7").get<std::optional<int>>(), 7);
}

TEST(JsonTest, ParseAndMembersReportProblems) {
    EXPECT_THROW(Json::Parse("{\"a\":"), JsonException);
    auto doc = Json::Parse(R"({"a":1})");
    EXPECT_EQ(Json::Require(doc, "a"), 1);
    EXPECT_EQ(Json::Find(doc, "b"), nullptr);
    EXPECT_THROW(Json::Require(doc, "b"), JsonException);
    // A missing member gives null, but asking something that is not an object is an error.
    EXPECT_THROW(Json::Find(json::array(), "a"), JsonException);
}

// Every stored file is written in one form. Regression: preset files came out of the library's
// default dump ("60.0", raw non-ASCII text) while settings files used the whole-number, escaped form.
struct WriteCase {
    const char* Name;
    const char* Document;
    int Indent;
    const char* Expected;
};

class JsonWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(JsonWriteTest, WritesTheOneStoredForm) {
    const auto& c = GetParam();
    // ordered_json keeps members in document order, which the exact text comparison relies on.
    const auto document = Lumo::Json::ordered_json::parse(c.Document);
    EXPECT_EQ(Lumo::Json::Write(document, c.Indent), c.Expected);
    EXPECT_EQ(Lumo::Json::Write(Lumo::Json::json(document), c.Indent),
              Lumo::Json::Write(Lumo::Json::json(Lumo::Json::ordered_json::parse(c.Document)), c.Indent));
    // What is written reads back to the same values.
    EXPECT_EQ(Lumo::Json::ordered_json::parse(Lumo::Json::Write(document, c.Indent)), document);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriteTest,
    ::testing::Values(
        WriteCase{"WholeDoublesAsIntegers", R"({"Items":[0.0,60.0,144.5,-90.0]})", -1, R"({"Items":[0,60,144.5,-90]})"},
        WriteCase{"NegativeZeroKeepsItsSign", R"([-0.0])", -1, "[-0.0]"},
        WriteCase{"BeyondExactIntegersStaysDouble", R"([1e300])", -1, "[1e+300]"},
        WriteCase{"NonAsciiEscaped", R"({"Name":"Z\u00fcrich \u2192"})", -1, R"({"Name":"Z\u00fcrich \u2192"})"},
        WriteCase{"IndentedWithCrLf", R"({"A":[1,2],"B":"x\ny"})", 2,
                  "{\r\n  \"A\": [\r\n    1,\r\n    2\r\n  ],\r\n  \"B\": \"x\\ny\"\r\n}"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(JsonWrite, NonFiniteNumbersAreRefusedAndBrokenTextReplaced) {
    Lumo::Json::ordered_json nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(Lumo::Json::Write(nan), Lumo::JsonException);
    // The byte 0xff cannot occur in UTF-8. It is replaced by U+FFFD, which then appears escaped
    // because the output is pure ASCII.
    Lumo::Json::ordered_json broken = std::string("a\xff");
    EXPECT_EQ(Lumo::Json::Write(broken), R"("a\ufffd")");
}
