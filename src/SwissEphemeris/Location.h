#pragma once
// A named place. Locations are shared objects: the reference collection, its editor and the charts
// hold the same std::shared_ptr<Location>, and two locations are the same only when they are the
// same object (compare the pointers), however equal their values. Nothing is validated here: an
// empty name, a latitude of 200 or an unknown zone fail later, where they are used.
//
// Not synchronised: change a location only on the UI thread, and hand work on other threads a
// Snapshot().
#include "Library/INamedItem.h"
#include "Common/PropertyDescriptor.h"
#include "SwissEphemeris/ILocation.h"

#include <memory>
#include <string>

namespace Lumo::SwissEphemeris {

class Location final : public ILocation, public Library::Interfaces::INamedItem {
public:
    Location(std::string name, std::string timeZoneId, double latitude, double longitude, double height);
    // A new, separate object with the same values.
    Location(const Location& other) = default;
    Location& operator=(const Location& other) = default;

    // "New York NY, USA", America/New_York, 40.71278 N, 74.00597 W, 33 feet; a new object each call.
    static std::shared_ptr<Location> Default();

    std::string Name() const override { return m_name; }
    std::string TimeZoneId() const override { return m_timeZoneId; }
    double Latitude() const override { return m_latitude; }
    double Longitude() const override { return m_longitude; }
    double Height() const override { return m_height; }

    // Binding descriptors of the settings panels
    // Name as the drop-downs show it; writable, and stored without a change notification.
    static const PropertyDescriptorPtr& NameProperty();

    void SetName(std::string name) { m_name = std::move(name); }
    void SetTimeZoneId(std::string timeZoneId) { m_timeZoneId = std::move(timeZoneId); }
    void SetLatitude(double latitude) noexcept { m_latitude = latitude; }
    void SetLongitude(double longitude) noexcept { m_longitude = longitude; }
    void SetHeight(double height) noexcept { m_height = height; }

    // Ordinal (byte-wise) comparison of the names: negative, zero or positive. Upper-case initials
    // sort before lower-case ones. Throws ArgumentNullException ("other") for a null other.
    int CompareTo(const Location* other) const;

    // Identity: the same object.
    friend bool operator==(const Location& a, const Location& b) noexcept { return &a == &b; }

private:
    std::string m_name;
    std::string m_timeZoneId;
    double m_latitude;
    double m_longitude;
    double m_height;
};

} // namespace Lumo::SwissEphemeris
