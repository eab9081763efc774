#pragma once
// A named birth or founding moment with its place. Like Location, a shared object compared by
// identity (hold it in a std::shared_ptr and compare the pointers), not synchronised, changed only
// on the UI thread; work on other threads gets a Snapshot() of the place and the resolved moment.
#include "Library/INamedItem.h"
#include "Common/PropertyDescriptor.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/ILocation.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <chrono>
#include <memory>
#include <string>

namespace Lumo::SwissEphemeris {

class NatalRecord final : public ILocation, public Library::Interfaces::INamedItem {
public:
    // natalDateTime is the time read on the clock at the place, in the zone timeZoneId.
    NatalRecord(std::string name, WallClockDateTime natalDateTime, std::string timeZoneId, std::string locationName,
                double latitude, double longitude, double height,
                ::Lumo::SwissEphemeris::AmbiguousTimeResolution ambiguousTimeResolution =
                    ::Lumo::SwissEphemeris::AmbiguousTimeResolution::Default);
    // A new, separate object with the same values.
    NatalRecord(const NatalRecord& other) = default;
    NatalRecord& operator=(const NatalRecord& other) = default;

    // "NYSE Buttonwood Agreement", 1792-05-17 10:00:00 in America/New_York, "New York City",
    // 40.70617 N, 74.00782 W, 15 feet, Default; a new object each call.
    static std::shared_ptr<NatalRecord> Default();

    std::string Name() const override { return m_name; }
    const WallClockDateTime& NatalDateTime() const noexcept { return m_natalDateTime; }
    std::string TimeZoneId() const override { return m_timeZoneId; }
    std::string LocationName() const { return m_locationName; }
    double Latitude() const override { return m_latitude; }
    double Longitude() const override { return m_longitude; }
    double Height() const override { return m_height; }
    ::Lumo::SwissEphemeris::AmbiguousTimeResolution AmbiguousTimeResolution() const noexcept {
        return m_ambiguousTimeResolution;
    }

    // Binding descriptors of the settings panels
    // Name as the drop-downs show it; writable, and stored without a change notification.
    static const PropertyDescriptorPtr& NameProperty();

    void SetName(std::string name) { m_name = std::move(name); }
    void SetNatalDateTime(const WallClockDateTime& natalDateTime) noexcept { m_natalDateTime = natalDateTime; }
    void SetTimeZoneId(std::string timeZoneId) { m_timeZoneId = std::move(timeZoneId); }
    void SetLocationName(std::string locationName) { m_locationName = std::move(locationName); }
    void SetLatitude(double latitude) noexcept { m_latitude = latitude; }
    void SetLongitude(double longitude) noexcept { m_longitude = longitude; }
    void SetHeight(double height) noexcept { m_height = height; }
    void SetAmbiguousTimeResolution(::Lumo::SwissEphemeris::AmbiguousTimeResolution resolution) noexcept {
        m_ambiguousTimeResolution = resolution;
    }

    // The UTC offset (east positive) in force at NatalDateTime in TimeZoneId. A clock time that
    // occurs twice gives the later occurrence's offset when AmbiguousTimeResolution is Later, else
    // the earlier one's; a clock time inside a gap gives the offset after the gap. Throws
    // ArgumentException (parameter "timeZoneId") for a zone the database does not know.
    std::chrono::seconds GetUtcOffset() const;

    // Ordinal (byte-wise) comparison of the names. Throws ArgumentNullException ("other") for null.
    int CompareTo(const NatalRecord* other) const;

    // Identity: the same object.
    friend bool operator==(const NatalRecord& a, const NatalRecord& b) noexcept { return &a == &b; }

private:
    std::string m_name;
    WallClockDateTime m_natalDateTime;
    std::string m_timeZoneId;
    std::string m_locationName;
    double m_latitude;
    double m_longitude;
    double m_height;
    ::Lumo::SwissEphemeris::AmbiguousTimeResolution m_ambiguousTimeResolution;
};

} // namespace Lumo::SwissEphemeris
