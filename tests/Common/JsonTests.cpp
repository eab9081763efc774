#include "Common/Json.h"

#include <gtest/gtest.h>

using namespace Lumo;
using Lumo::Json::json;

enum class Color { Red = 0, Green = 1, Blue = 5 };

TEST(JsonTest, Int32ReadsAreStrict) {
    EXPECT_EQ(Json::ReadInt32(json(12), "n"), 12);
    EXPECT_EQ(Json::ReadInt32(json(3.0), "n"), 3);
    EXPECT_THROW(Json::ReadInt32(json(3.5), "n"), JsonException);
    EXPECT_THROW(Json::ReadInt32(json(2147483648LL), "n"), JsonException);
    EXPECT_EQ(Json::ReadInt32(json(-2147483648LL), "n"), INT32_MIN);
    EXPECT_THROW(Json::ReadInt32(json("12"), "n"), JsonException);
    EXPECT_THROW(Json::ReadInt32(json(nullptr), "n"), JsonException);
}

TEST(JsonTest, EnumReadsRefuseUnknownValues) {
    auto members = {Color::Red, Color::Green, Color::Blue};
    EXPECT_EQ(Json::ReadEnum(json(5), members, "Color"), Color::Blue);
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
    EXPECT_THROW(Json::Find(json::array(), "a"), JsonException);
}
