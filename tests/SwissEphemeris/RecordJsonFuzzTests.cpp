// Mutated JSON documents for every record reader, and mutated texts for DateTimeUTC::Parse. The
// inputs come from fixed seeds, so a failure repeats; each loop stops after a fixed number of
// inputs or its share of a few seconds, whichever comes first. Under the sanitizer build this
// also shows that no input reads out of bounds or overflows.
//
// Oracle: a reader either returns or throws one of the system's own exceptions (Lumo::Exception);
// a document that reads successfully writes, reads back and writes again to the same text.
#include "Common/Exceptions.h"
#include "Common/Json.h"
#include "SwissEphemeris/HouseSystem.h"
#include "SwissEphemeris/JsonConverters/BodyJsonConverter.h"
#include "SwissEphemeris/JsonConverters/DateTimeUTCJsonConverter.h"
#include "SwissEphemeris/JsonConverters/LocationJson.h"
#include "SwissEphemeris/JsonConverters/TechniqueSettingsJson.h"
#include "SwissEphemeris/JsonConverters/WallClockDateTimeJsonConverter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Lumo::SwissEphemeris;
using namespace Lumo::SwissEphemeris::JsonConverters;
using Lumo::Json::json;
using Lumo::Json::ordered_json;
using Clock = std::chrono::steady_clock;

// The input limit keeps fast machines from running on, and the time limit keeps slow or sanitizer
// builds short. Because of the time limit, the number of inputs tried can differ from run to run,
// although their sequence does not.
constexpr int MaxInputsPerTarget = 40'000;
constexpr auto BudgetPerTarget = std::chrono::milliseconds(350);

// Reads the document; when that succeeds, returns the written text (or nothing when writing is
// refused for a number JSON cannot hold).
using Reader = std::function<std::optional<std::string>(const json&)>;

// Joins a reader and its writer into one function type, so that targets with different value types
// fit in one list. The read stands outside the try block on purpose: its exceptions reach RunOne,
// which counts them as refusals, while a refused write becomes an empty result.
template <class Read, class Write> Reader RoundTripping(Read read, Write write) {
    return [read, write](const json& document) -> std::optional<std::string> {
        auto value = read(document);
        try {
            return write(value).dump();
        } catch (const Lumo::JsonException&) {
            return std::nullopt; // NaN or infinity (1e999 reads as infinity)
        }
    };
}

// Every target needs at least one seed, and each seed must be well-formed JSON: the value
// mutations parse it with no handler around the call, and the choice of seed takes a remainder by
// their number.
struct Target {
    const char* Name;
    std::vector<std::string> Seeds;
    Reader Read;
};

// A new record type is covered by adding an entry here. Its seeds should lie close enough to valid
// documents that some mutations are still readable and others are refused, since the test demands
// both. The name also feeds the random seed, so renaming a target changes the inputs it gets.
std::vector<Target> Targets() {
    auto writeBody = [](const Body& b) { return BodyJsonConverter::Write(b); };
    return {
        {"Body",
         {R"({"Nbr":15,"Name":"Chiron","ShortName":"Chi","BodyType":6})", R"({"Nbr":1004,"BodyType":0})",
          R"({"Nbr":2,"Name":null,"ShortName":null,"BodyType":-1,"Other":[1,{"x":"y"}]})"},
         RoundTripping(BodyJsonConverter::Read, writeBody)},
        {"DateTimeUTC",
         {R"("2024-03-20T03:06:21.125")", R"("0001-01-01T00:00:00.000")", R"("3500-01-01T00:00:00.000")", "null"},
         RoundTripping(DateTimeUTCJsonConverter::Read, DateTimeUTCJsonConverter::Write)},
        {"WallClockDateTime",
         {R"("1792-05-17T10:00:00")", R"("2000-06-01T12:00:00.1234567+02:00")", R"("9999-12-31T23:59:59Z")",
          R"("2000-02-29")"},
         RoundTripping(WallClockDateTimeJsonConverter::Read, WallClockDateTimeJsonConverter::Write)},
        {"Location",
         {R"({"Name":"Berlin","TimeZoneId":"Europe/Berlin","Latitude":52.52,"Longitude":13.405,"Height":112})",
          R"({"Name":null,"TimeZoneId":"","Latitude":-90,"Longitude":180,"Height":-0.0})"},
         RoundTripping(LocationJson::Read, [](const auto& l) { return LocationJson::Write(*l); })},
        {"Locations",
         {R"([{"Name":"A","TimeZoneId":"UTC","Latitude":1,"Longitude":2,"Height":3},{"Name":"B"}])", "[]"},
         RoundTripping(LocationJson::ReadList, [](const auto& list) { return ordered_json(list); })},
        {"NatalRecord",
         {R"({"Name":"NYSE Buttonwood Agreement","NatalDateTime":"1792-05-17T10:00:00","TimeZoneId":"America/New_York","LocationName":"New York City","Latitude":40.70617,"Longitude":-74.00782,"Height":15})",
          R"({"Name":"B","NatalDateTime":"2021-11-07T01:30:00.5-04:00","AmbiguousTimeResolution":"Later"})",
          R"({"AmbiguousTimeResolution":1,"Latitude":1e3})"},
         RoundTripping(NatalRecordJson::Read, [](const auto& r) { return NatalRecordJson::Write(*r); })},
        {"NatalRecords",
         {R"([{"Name":"A","NatalDateTime":"2000-01-01T00:00:00"},{"AmbiguousTimeResolution":"Earlier"}])"},
         RoundTripping(NatalRecordJson::ReadList,
                       [](const auto& list) {
                           // Each element goes through the single-record writer in list order, so
                           // reading the array back and writing it again can give the same text.
                           ordered_json array = ordered_json::array();
                           for (const auto& r : list)
                               array.push_back(NatalRecordJson::Write(*r));
                           return array;
                       })},
        {"PrimaryDirectionSettings",
         {R"({"Method":1,"Frame":1,"LatitudeMode":3,"ConverseDefinition":1,"Key":6,"UserKeyRate":1.5,"YearReckoning":1})",
          R"({"Key":1,"UserKeyRate":-4})"},
         RoundTripping(PrimaryDirectionSettingsJson::Read, PrimaryDirectionSettingsJson::Write)},
        {"SolarArcDirectionSettings",
         {R"({"Rate":3,"UserRate":0.5,"DayType":1,"ArcMultiple":5,"YearReckoning":0})"},
         RoundTripping(SolarArcDirectionSettingsJson::Read, SolarArcDirectionSettingsJson::Write)},
        {"SecondaryProgressionSettings",
         {R"({"Rate":3,"UserRate":27.3,"DayType":0,"AngleMethod":3,"YearReckoning":1})"},
         RoundTripping(SecondaryProgressionSettingsJson::Read, SecondaryProgressionSettingsJson::Write)},
        {"OptionalHouseSystem",
         {"80", "null", "88.0"},
         RoundTripping([](const json& j) { return j.get<std::optional<HouseSystem>>(); },
                       [](const auto& h) { return ordered_json(h); })},
    };
}

// Pieces chosen to sit on edges: integers just outside the 32-bit signed range, the largest
// unsigned 64-bit value, numbers beyond the double range, half of a surrogate pair, a byte that is
// not valid UTF-8, and date parts such as 13, 24 and 60. Many are not JSON by themselves, so
// whoever parses one must expect failure. The zero byte is built with a count because a "\0"
// literal would convert to an empty string. The list is built once and must not be empty, as
// callers take a remainder by its size.
const std::vector<std::string>& Fragments() {
    static const std::vector<std::string> fragments{"null",
                                                    "true",
                                                    "false",
                                                    "0",
                                                    "-0",
                                                    "-1",
                                                    "2147483647",
                                                    "2147483648",
                                                    "-2147483649",
                                                    "4294967296",
                                                    "18446744073709551615",
                                                    "1e308",
                                                    "1e999",
                                                    "-1e999",
                                                    "0.5",
                                                    "1.0",
                                                    "\"\"",
                                                    "\"Later\"",
                                                    "\"later\"",
                                                    "\"\\u0000\"",
                                                    "\"\\ud800\"",
                                                    "{}",
                                                    "[]",
                                                    "[",
                                                    "{",
                                                    "}",
                                                    "]",
                                                    ",",
                                                    ":",
                                                    "\"",
                                                    "\\",
                                                    "+02:00",
                                                    "Z",
                                                    "T",
                                                    "-",
                                                    ".",
                                                    "9999",
                                                    "0000",
                                                    "13",
                                                    "00",
                                                    "60",
                                                    "24",
                                                    "\xC3\xA9",
                                                    "\xE2\x88\x92",
                                                    "\xFF",
                                                    std::string(1, '\0'),
                                                    std::string(300, '9')};
    return fragments;
}

// Applies one to four random edits, each to the result of the one before, so they can combine or
// undo one another. The text may become empty on the way, and every case has to cope with that.
std::string MutateText(std::string text, std::mt19937& random) {
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < steps; ++s) {
        // The position may equal the size, so that an insertion can also append. The cases that
        // need an existing byte reduce it again: with a size of 5, position 5 becomes 0.
        const std::size_t pos = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 6) {
        case 0: // flip one byte
            // The check for empty text prevents a remainder by zero. The new byte can be any
            // value, including one that breaks UTF-8, or by chance the old one.
            if (!text.empty()) text[pos % text.size()] = static_cast<char>(random() % 256);
            break;
        case 1: // insert a fragment
            text.insert(pos, Fragments()[random() % Fragments().size()]);
            break;
        case 2: // delete a range
            // Asks for up to eight bytes; erase stops at the end of the text when fewer remain.
            if (!text.empty()) text.erase(pos % text.size(), 1 + random() % 8);
            break;
        case 3: { // duplicate a range
            if (text.empty()) break;
            const std::size_t from = random() % text.size();
            // substr makes a separate copy first, so inserting into the string it came from is
            // fine, and it returns fewer bytes near the end.
            text.insert(pos, text.substr(from, 1 + random() % 12));
            break;
        }
        case 4: // replace a digit with another
            // Looks for a digit from the position onwards, wrapping round once, and changes only
            // the first one found. In "a1b2" with position 2 that is the '2'. This keeps the shape
            // of a date while making values out of range, such as month 93 from 03. Text without
            // digits stays as it is.
            for (std::size_t i = 0; i < text.size(); ++i) {
                const std::size_t at = (pos + i) % text.size();
                if (text[at] >= '0' && text[at] <= '9') {
                    text[at] = static_cast<char>('0' + random() % 10);
                    break;
                }
            }
            break;
        default: // cut the tail
            // The position is never above the size, so this only shortens the text; position 0
            // leaves nothing.
            text.resize(pos);
            break;
        }
    }
    return text;
}

// Replaces one value somewhere in a parsed document by a fragment, so that most inputs stay
// well-formed JSON and reach the readers' own checks.
json MutateValue(json document, std::mt19937& random) {
    // Pointers to every value in the document, the root included, so the whole document may be
    // replaced too. They hold only while the document is unchanged: the single assignment comes
    // last, since replacing an array or object destroys the children that other entries point to.
    std::vector<json*> nodes;
    // A std::function, because the lambda calls itself and needs a name it can capture by
    // reference.
    std::function<void(json&)> collect = [&](json& node) {
        nodes.push_back(&node);
        // Without this check the recursion would not end: iterating over a plain JSON number or
        // string yields that same value once.
        if (node.is_structured())
            for (auto& child : node)
                collect(child);
    };
    collect(document);
    json replacement;
    try {
        replacement = json::parse(Fragments()[random() % Fragments().size()]);
    } catch (const json::exception&) {
        // Fragments such as "[" or "00" do not parse alone. A date text takes their place, which
        // suits date fields and is the wrong type for numeric ones.
        replacement = "2000-01-01T00:00:00";
    }
    *nodes[random() % nodes.size()] = replacement;
    return document;
}

// Counts for one target. Inputs that are not JSON never get here; the loop counts them apart. Read
// also includes documents whose value could not be written.
struct Tally {
    long Inputs = 0;
    long Read = 0;
    long Refused = 0;
};

// Runs one input; returns false after reporting a failure.
bool RunOne(const Target& target, const json& document, Tally& tally) {
    ++tally.Inputs;
    try {
        const auto written = target.Read(document);
        ++tally.Read;
        // The value was read but holds a number JSON cannot express, so there is no text to
        // compare and the input counts as passed.
        if (!written) return true;
        const auto again = target.Read(json::parse(*written));
        // The second text is compared with the first, not with the input, because one value can be
        // spelled in several ways, such as 1e3 and 1000.0. Both sides are optional, so a refused
        // second write also counts as a difference.
        if (again != written) {
            ADD_FAILURE() << target.Name << ": " << document.dump() << " wrote " << *written << " but then "
                          << again.value_or("(refused)");
            return false;
        }
    } catch (const Lumo::Exception&) {
        ++tally.Refused;
    } catch (const std::exception& e) {
        ADD_FAILURE() << target.Name << ": " << document.dump() << " threw a foreign exception: " << e.what();
        return false;
    }
    return true;
}

// Even rounds edit the seed's text and so exercise the parser as well; odd rounds swap one value
// in the parsed seed, which keeps the document well-formed and puts the load on the readers. The
// first failure ends the whole test, so later targets are not tried.
TEST(RecordJsonFuzzTest, ReadersOnlyReturnOrThrowTheirOwnErrors) {
    for (const auto& target : Targets()) {
        // Each target has its own generator, so adding or reordering others leaves its inputs
        // alone. std::hash may differ between standard libraries, so a sequence repeats only with
        // the same one.
        std::mt19937 random(0x5EED0000u + static_cast<unsigned>(std::hash<std::string>{}(target.Name) & 0xFFFF));
        Tally tally;
        long syntaxErrors = 0;
        const auto start = Clock::now();
        for (int i = 0; i < MaxInputsPerTarget && Clock::now() - start < BudgetPerTarget; ++i) {
            const std::string& seed = target.Seeds[random() % target.Seeds.size()];
            if (i % 2 == 0) {
                const std::string text = MutateText(seed, random);
                json document;
                try {
                    document = Lumo::Json::Parse(text);
                } catch (const Lumo::JsonException&) {
                    // The reader never saw this input, so it stays out of the tally, though the
                    // round still counts towards the limit.
                    ++syntaxErrors;
                    continue;
                }
                if (!RunOne(target, document, tally)) return;
            } else {
                if (!RunOne(target, MutateValue(json::parse(seed), random), tally)) return;
            }
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        std::cout << "[ fuzz ] " << target.Name << ": " << tally.Inputs + syntaxErrors << " inputs (" << syntaxErrors
                  << " not JSON, " << tally.Read << " read, " << tally.Refused << " refused) in " << elapsed.count()
                  << " ms\n";
        // These two checks keep the loop from passing without showing anything: if nothing were
        // readable the round trip would never run, and if nothing were refused the error paths
        // would go untried.
        EXPECT_GT(tally.Read, 0) << target.Name << ": no mutated input was readable";
        EXPECT_GT(tally.Refused, 0) << target.Name << ": no mutated input was refused";
    }
}

// Here the oracle is weaker than for the records: parsing must end in a value or in the system's
// own exception, with no round trip. TryParse is called outside the try block, so an exception
// escaping from it fails the test.
TEST(RecordJsonFuzzTest, DateTimeUTCParseOnlyThrowsItsOwnErrors) {
    const std::vector<std::string> seeds{"2024-03-20T03:06:21.125", "0001-01-01T00:00:00.000",
                                         "3500-01-01T00:00:00.000", "2024-03-10T12:00:07 , 250",
                                         "2024-03-10T12:00:59.999"};
    std::mt19937 random(0xDA7Eu);
    long inputs = 0, parsed = 0, refused = 0;
    const auto start = Clock::now();
    // One target instead of many, so it gets a larger share: up to 160,000 inputs or 1,050
    // milliseconds.
    for (int i = 0; i < 4 * MaxInputsPerTarget && Clock::now() - start < 3 * BudgetPerTarget; ++i) {
        const std::string text = MutateText(seeds[random() % seeds.size()], random);
        ++inputs;
        try {
            const DateTimeUTC value = DateTimeUTC::Parse(text);
            ++parsed;
            (void)value.ToString();
        } catch (const Lumo::Exception&) {
            ++refused;
        } catch (const std::exception& e) {
            FAIL() << "DateTimeUTC::Parse(\"" << text << "\") threw a foreign exception: " << e.what();
        }
        // The wall-clock reader's own text parser sees the same inputs.
        (void)WallClockDateTimeJsonConverter::TryParse(text);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::cout << "[ fuzz ] DateTimeUTC::Parse: " << inputs << " inputs (" << parsed << " parsed, " << refused
              << " refused) in " << elapsed.count() << " ms\n";
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}

// Found by the loop above: the ephemeris library prints a refused time with "%.2f" into a
// 256-character buffer, which a seconds value near the double range overran.
TEST(RecordJsonFuzzTest, HugeSecondsAreRefusedWithoutOverrunningTheLibrarysMessage) {
    // With "%.2f" 1e300 takes 301 digits, a point and two decimals, 304 characters in all, which
    // is more than the buffer holds. 1e100 takes 104, which would fit there but is still over the
    // limit of 64 checked below.
    for (const double seconds : {1e300, -1e300, std::numeric_limits<double>::infinity(), 1e100}) {
        try {
            (void)DateTimeUTC(2000, 1, 1, 0, 7, seconds);
            ADD_FAILURE() << seconds << " s accepted";
        } catch (const Lumo::Exception& e) {
            // rfind with start position 0 can match only at the beginning, so this is a "starts
            // with" test. The length check then shows that the seconds were not printed out in
            // full.
            EXPECT_EQ(e.Message().rfind("invalid time: 0:7:", 0), 0u) << e.Message();
            EXPECT_LT(e.Message().size(), 64u) << e.Message();
        }
    }
    // The date is still checked first, as the library does.
    try {
        (void)DateTimeUTC(2001, 2, 29, 0, 0, 1e300);
        ADD_FAILURE() << "29 February 2001 accepted";
    } catch (const Lumo::Exception& e) {
        // 2001 is not a leap year, so the date and the seconds are both wrong, and the start of
        // the message tells which check ran first.
        EXPECT_EQ(e.Message().rfind("invalid date:", 0), 0u) << e.Message();
    }
    EXPECT_THROW((void)DateTimeUTC(2000, 1, 1, 0, 7, 61.0), Lumo::Exception) << "ordinary refusals unchanged";
}

} // namespace
