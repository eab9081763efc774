/*
 * Checks how lists of aspect and body presets become JSON text and are read back through one
 * shared options object. WriteList gives the indented text of a file, ContentOf gives one compact
 * line for a single preset, and ReadList turns text into an optional list of shared pointers or
 * throws. The tests fix the exact output first, then the round trip, and then how tolerant reading
 * is: missing or unknown members are accepted, while values of the wrong kind are refused.
 */
#include "AppServices.SwissEph/ChartAspectsPreset.h"
#include "AppServices.SwissEph/SelectableBodiesPreset.h"
#include "AppServices.SwissEph/SharedPresetSerialization.h"
#include "Common/Json.h"

#include <gtest/gtest.h>

using namespace Lumo::AppServices::SwissEph;

namespace {

// Returns a reference, so the tests work on the object that SharedPresetSerialization hands out
// and not on a copy of it.
const auto& Options() { return SharedPresetSerialization::Options(); }

TEST(SharedPresetSerializationTest, WritesDeclaredMembersInOrderIndentedByTwo) {
    // The pair 0 and 90.5 covers both number forms: 0 must come out without a fraction, 90.5 must
    // keep its own.
    auto preset = std::make_shared<ChartAspectsPreset>("Major", std::vector<double>{0, 90.5}, AspectListCategory::ChartNatal);
    preset->SetIsDefault(true);
    // Written in the form of every stored file: whole numbers without a fraction, lines ended by CR LF.
    EXPECT_EQ(Options().WriteList<ChartAspectsPreset>({preset}),
              "[\r\n  {\r\n    \"Items\": [\r\n      0,\r\n      90.5\r\n    ],\r\n    \"Category\": 7,\r\n"
              "    \"Name\": \"Major\",\r\n    \"IsDefault\": true\r\n  }\r\n]");
    // The compact form has no spaces or line breaks, and IsDefault, which was not set on this
    // preset, does not appear in it.
    auto bodies = std::make_shared<SelectableBodiesPreset>("B", std::vector<std::int32_t>{0, 1000}, BodyListCategory::ChartNatal);
    EXPECT_EQ(Options().ContentOf(*bodies), R"({"BodyNumbers":[0,1000],"Category":12,"Name":"B"})");
}

// Regression: preset files came out of the library's default dump ("60.0", raw non-ASCII text)
// while settings files were written with whole numbers and escaped text.
TEST(SharedPresetSerializationTest, PresetFilesAreWrittenInTheFormOfTheSettingsFiles) {
    // Here the compiler turns the escapes into real characters. The raw string searched for
    // further down keeps its backslashes, so it matches only if the writer escaped those
    // characters again.
    auto preset = std::make_shared<ChartAspectsPreset>("Z\u00fcrich \u2192 60", std::vector<double>{60.0, 144.5},
                                                       AspectListCategory::ChartNatal);
    const std::string text = Options().WriteList<ChartAspectsPreset>({preset});
    EXPECT_NE(text.find("      60,\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("60.0"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("Z\u00fcrich \u2192 60")"), std::string::npos) << text;
    // The cast to unsigned char matters: where plain char is signed, a byte such as 0xC3 would be
    // negative and pass the comparison with 0x80.
    for (unsigned char c : text) EXPECT_LT(c, 0x80) << text;
    // Parsing the text and writing it again with indent 2 must reproduce it byte for byte. The
    // ordered JSON type keeps the members in file order; a sorting one would put Category before
    // Items and break the match.
    EXPECT_EQ(text, Lumo::Json::Write(Lumo::Json::ordered_json::parse(text), 2));
}

TEST(SharedPresetSerializationTest, ReadsWhatItWrote) {
    auto preset = std::make_shared<ChartAspectsPreset>("Major", std::vector<double>{0, 60, 144.5},
                                                       AspectListCategory::ChartSecondaryProgressions);
    preset->SetIsDefault(true);
    // The null pointer is written as an entry of its own and comes back as null in second place,
    // so a list keeps its length and positions. Code that walks a read list has to expect null
    // entries.
    auto read = Options().ReadList<ChartAspectsPreset>(Options().WriteList<ChartAspectsPreset>({preset, nullptr}));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0]->Name(), "Major");
    EXPECT_EQ((*read)[0]->Items(), preset->Items());
    EXPECT_EQ((*read)[0]->Category(), AspectListCategory::ChartSecondaryProgressions);
    EXPECT_TRUE((*read)[0]->IsDefault());
    EXPECT_EQ((*read)[1], nullptr);
}

TEST(SharedPresetSerializationTest, MissingMembersReadAsTheirFallbacks) {
    // The first object lacks Category and IsDefault and carries an unknown nested member, which
    // must be skipped whole. The second has no member with a known name, so all four values fall
    // back.
    auto aspects = Options().ReadList<ChartAspectsPreset>(
        R"([{"Name":"Old","Items":[0,180],"Extra":{"x":1}}, {"category":7,"isDefault":true}])");
    ASSERT_TRUE(aspects);
    EXPECT_EQ((*aspects)[0]->Category(), AspectListCategory::ChartMundane);
    EXPECT_EQ((*aspects)[0]->Items(), (std::vector<double>{0, 180}));
    EXPECT_FALSE((*aspects)[0]->IsDefault());
    // Member names are matched exactly: lower-case names are unknown members and skipped.
    EXPECT_EQ((*aspects)[1]->Category(), AspectListCategory::ChartMundane);
    EXPECT_FALSE((*aspects)[1]->IsDefault());
    EXPECT_EQ((*aspects)[1]->Name(), "");
    EXPECT_TRUE((*aspects)[1]->Items().empty());

    // The fallback category differs by preset type: Single for bodies, ChartMundane for aspects.
    auto bodies = Options().ReadList<SelectableBodiesPreset>(R"([{"Name":"Old","BodyNumbers":[0,1]}])");
    ASSERT_TRUE(bodies);
    EXPECT_EQ((*bodies)[0]->Category(), BodyListCategory::Single);
    EXPECT_EQ((*bodies)[0]->BodyNumbers(), (std::vector<std::int32_t>{0, 1}));
}

// Regression: a category number without a member made the whole preset file malformed, so every
// preset in it vanished until the backup was found. Any 32-bit number is kept and written back.
TEST(SharedPresetSerializationTest, CategoriesWithoutAMemberAreKeptAndWrittenBack) {
    // The two adjacent literals join into one array of two presets, one number above the named
    // categories and one negative.
    auto aspects = Options().ReadList<ChartAspectsPreset>(R"([{"Name":"Later","Items":[0],"Category":99},)"
                                                          R"({"Name":"Old","Items":[90],"Category":-7}])");
    ASSERT_TRUE(aspects);
    ASSERT_EQ(aspects->size(), 2u);
    EXPECT_EQ((*aspects)[0]->CategoryId(), 99);
    EXPECT_EQ((*aspects)[1]->CategoryId(), -7);
    EXPECT_NE(Options().WriteList<ChartAspectsPreset>(*aspects).find("\"Category\": 99"), std::string::npos);
    auto bodies = Options().ReadList<SelectableBodiesPreset>(R"([{"Name":"B","BodyNumbers":[0],"Category":29}])");
    ASSERT_TRUE(bodies);
    EXPECT_EQ((*bodies)[0]->CategoryId(), 29);
}

TEST(SharedPresetSerializationTest, RefusesValuesOfTheWrongKind) {
    // One fault per text, so a refusal can be traced to a single rule. The largest accepted
    // category would be 2147483647, one below the number used here.
    const char* bad[] = {
        R"({"Name":"x"})",                       // not an array
        R"([{"Name":"x","Category":2147483648}])", // beyond 32 bits
        R"([{"Name":"x","Category":"7"}])",
        R"([{"Name":"x","Items":"0,90"}])",
        R"([{"Name":"x","Items":[0,"90"]}])",
        R"([{"Name":5}])",
        R"([{"Name":"x","IsDefault":"yes"}])",
        R"([3])",
        "[{",
    };
    for (const char* text : bad) EXPECT_THROW(Options().ReadList<ChartAspectsPreset>(text), Lumo::JsonException) << text;
    // Body numbers and categories must be whole, so 1.5 is refused and not rounded, whereas aspect
    // items may have fractions.
    EXPECT_THROW(Options().ReadList<SelectableBodiesPreset>(R"([{"BodyNumbers":[1.5]}])"), Lumo::JsonException);
    EXPECT_THROW(Options().ReadList<SelectableBodiesPreset>(R"([{"Category":1.5}])"), Lumo::JsonException);
    // A JSON null is neither an error nor an empty list: the optional comes back without a value,
    // so callers must test it before use.
    EXPECT_FALSE(Options().ReadList<ChartAspectsPreset>("null").has_value());
}

} // namespace
