// Mutated CSV texts through both readers: every input must end in a list of items or a
// FormatException, nothing else (no crash, no other exception, no item that breaks the rules).
#include "AppServices.SwissEph/ReferenceData/CsvValues.h"
#include "AppServices.SwissEph/ReferenceData/LocationsExchangeService.h"
#include "AppServices.SwissEph/ReferenceData/NatalRecordsExchangeService.h"
#include "ReferenceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>

namespace {

using Lumo::AppServices::SwissEph::ReferenceData::LocationsExchangeService;
using Lumo::AppServices::SwissEph::ReferenceData::NatalRecordsExchangeService;
using Lumo::AppServices::SwissEph::ReferenceData::detail::CsvValues;

// Both readers get these texts, whichever column set a text was made for, so wrong field counts
// occur even with little mutation. They mix line ends, blank lines, NaN and a Unicode minus. The
// literal is split after \x92 because a hex escape swallows all hex digits that follow, and the 05
// would become part of it.
const std::vector<std::string> Seeds{
    "\xEF\xBB\xBFName,Latitude,Longitude,Height\r\n\"Berlin\",52.52,13.405,112\r\n\"Paris, \"\"FR\"\"\",48.85,2.35,-1E-05\r\n",
    "Name,Latitude,Longitude,Height\nA,1,2,3\n\nB,NaN,2,3\nC,90,-180,1.5e300\n",
    "A,1,x,3\n",
    "\xEF\xBB\xBFName,Natal Date,UTC Offset,Location Name,Latitude,Longitude,Height\r\n"
    "\"Night\",2023-10-29 02:30:00,+01:00,\"Berlin\",52.52,13.405,112\r\n"
    "\"NY\",2023-11-05T01:30:00.1234567Z,\xE2\x88\x92" "05:00,\"New York\",40.7,-74,33\r\n",
    "N,2000-01-01 00:00,+00:19:32,L,1,2,3\r\nM,0001-01-01 00:00+01:00,,L,-90,180,0\r",
    "\xFF\xFE" "N\0a\0,\0" "1\0,\0" "2\0,\0" "3\0",
};

// Pieces that sit on the edges of the grammar: separators, signs, byte order marks, a UTF-8 lead
// byte with nothing after it, an Arabic digit, and an hour too large for 64 bits. The zero byte is
// built with a count because the literal "\0" would convert to an empty string.
const std::vector<std::string> Tokens{",", "\"", "\"\"", "\r", "\n", "\r\n", " ", "-", "+", ":", ".", "T", "Z", "e", "E",
                                      "\xE2\x88\x92", "NaN", "Infinity", "1e999", "-0", "9999", "0000", "24", "60",
                                      "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xC3", "\xFF", std::string(1, '\0'),
                                      "\xD9\xA3", "2023-10-29 02:30", "+14:00", "99999999999999999999:00"};

// Applies one to six changes, each working on the result of the one before. The text is taken by
// value, so the seeds stay as they are.
std::string Mutate(std::string text, std::mt19937& random) {
    const int steps = 1 + static_cast<int>(random() % 6);
    for (int s = 0; s < steps; ++s) {
        // The position may equal the size, where an insert appends.
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 6) {
        case 0: // flip a byte
            if (!text.empty()) text[random() % text.size()] = static_cast<char>(random() & 0xFF);
            break;
        case 1: // insert a token
            text.insert(at, Tokens[random() % Tokens.size()]);
            break;
        case 2: { // delete a range
            // An empty text would make the remainder below a division by zero.
            if (text.empty()) break;
            const std::size_t from = random() % text.size();
            // The start is inside the text, as erase requires; a length that runs past the end is
            // cut there.
            text.erase(from, 1 + random() % 16);
            break;
        }
        case 3: { // duplicate a range
            if (text.empty()) break;
            const std::size_t from = random() % text.size();
            // substr returns a copy, so inserting into the same string does not disturb the source
            // range.
            text.insert(at, text.substr(from, 1 + random() % 32));
            break;
        }
        case 4: // splice in another seed
            // This can put a header or a byte order mark in the middle of a text, where a reader
            // does not expect one.
            text.insert(at, Seeds[random() % Seeds.size()]);
            break;
        default: // a digit, for numbers and dates that nearly parse
            text.insert(at, 1, static_cast<char>('0' + random() % 10));
            break;
        }
    }
    return text;
}

// Runs one read and sorts it into accepted or refused. Only FormatException is caught, so another
// exception type leaves this function and fails the test. It returns void because ASSERT_NE needs
// that, and a failed assertion leaves this function alone, not the calling test.
template <class Service, class Check>
void ReadOne(const Service& service, const std::string& text, Check check, int& accepted, int& refused) {
    try {
        const auto items = service.ReadCsvContent(QByteArray::fromStdString(text));
        for (const auto& item : items) check(*item);
        ++accepted;
    } catch (const Lumo::FormatException& e) {
        ASSERT_NE(std::string(e.what()).find("Error parsing CSV at line "), std::string::npos);
        ++refused;
    }
}

TEST(CsvReaderFuzz, MutatedFilesGiveItemsOrAFormatError) {
    // Zones a real lookup might give, one the time-zone database lacks, and a lookup that fails.
    auto lookup = std::make_shared<ReferenceTests::FakeTimeZoneLookup>([](double latitude, double longitude) {
        // ReadOne does not expect this exception, so the test holds only if the readers absorb a
        // failed lookup. Latitude is tested first: a place at 85, -120 throws and never gets the
        // unknown zone.
        if (latitude > 80) throw Lumo::FileNotFoundException("no boundary data");
        if (longitude < -100) return std::string("Nowhere/Atlantis");
        return std::string(longitude < 0 ? "America/New_York" : "Europe/Berlin");
    });
    LocationsExchangeService locations(lookup);
    NatalRecordsExchangeService natal(lookup);

    // Generic, because the two readers return different item types that share these accessors.
    auto checkPlace = [](const auto& item) {
        EXPECT_FALSE(QString::fromStdString(item.Name()).trimmed().isEmpty());
        EXPECT_TRUE(CsvValues::IsLocatable(item.Latitude(), item.Longitude(), item.Height()));
    };

    constexpr int Inputs = 25000;
    std::mt19937 random(1216);
    int accepted = 0, refused = 0, roundTrips = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < Inputs; ++i) {
        const std::string text = Mutate(Seeds[random() % Seeds.size()], random);
        ReadOne(locations, text, checkPlace, accepted, refused);
        ReadOne(natal, text, checkPlace, accepted, refused);
        // A failed assertion inside ReadOne ends only that call, so the loop has to look for it
        // here, while the offending text is still at hand to print.
        if (HasFatalFailure()) {
            ADD_FAILURE() << "input " << i << ": " << ::testing::PrintToString(text);
            return;
        }
        // What was read writes out and reads back the same.
        try {
            const auto items = locations.ReadCsvContent(QByteArray::fromStdString(text));
            const auto again = locations.ReadCsvContent(locations.FormatContent(items));
            // The sizes must agree before the loop, which uses one index for both lists.
            ASSERT_EQ(again.size(), items.size()) << ::testing::PrintToString(text);
            for (std::size_t k = 0; k < items.size(); ++k) {
                ASSERT_EQ(again[k]->Name(), items[k]->Name());
                // Exact comparison of doubles works because the writer emits text that reads back
                // to the same value, and places with NaN are dropped on import.
                ASSERT_EQ(again[k]->Latitude(), items[k]->Latitude());
                ASSERT_EQ(again[k]->Longitude(), items[k]->Longitude());
                ASSERT_EQ(again[k]->Height(), items[k]->Height());
            }
            // Counts the texts that came through both reads and all comparisons.
            ++roundTrips;
        } catch (const Lumo::FormatException&) {
        }
    }
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The number of reads covers the two ReadOne calls per text, not the extra round-trip reads,
    // though the time includes those.
    std::cout << "[ fuzz     ] " << Inputs << " mutated texts, " << 2 * Inputs << " reads (" << accepted
              << " accepted, " << refused << " refused), " << roundTrips << " round trips in " << elapsed << " s\n";
    // If either outcome never occurred, the loop would have tested only half of the promise; with
    // nothing accepted, checkPlace might never have run.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
