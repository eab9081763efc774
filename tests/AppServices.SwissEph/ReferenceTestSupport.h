#pragma once
// Helpers shared by the reference-data tests.
#include "Common/Exceptions.h"
#include "GeoTimeZone/ITimeZoneLookup.h"

#include <atomic>
#include <functional>
#include <string>

namespace ReferenceTests {

// A coordinate lookup that answers what the test tells it and counts the questions.
class FakeTimeZoneLookup final : public Lumo::GeoTimeZone::ITimeZoneLookup {
public:
    explicit FakeTimeZoneLookup(std::function<std::string(double, double)> answer) : m_answer(std::move(answer)) {}
    std::string GetTimeZoneId(double latitude, double longitude) const override {
        ++m_calls;
        return m_answer(latitude, longitude);
    }
    int Calls() const { return m_calls; }

private:
    std::function<std::string(double, double)> m_answer;
    mutable std::atomic<int> m_calls{0};
};

// Every place is in one zone.
inline std::shared_ptr<FakeTimeZoneLookup> ConstantZone(std::string zone) {
    return std::make_shared<FakeTimeZoneLookup>([zone](double, double) { return zone; });
}

// The boundary data is missing, as on a damaged installation.
inline std::shared_ptr<FakeTimeZoneLookup> MissingData() {
    return std::make_shared<FakeTimeZoneLookup>([](double, double) -> std::string {
        throw Lumo::FileNotFoundException("Time-zone boundary data not found");
    });
}

} // namespace ReferenceTests
