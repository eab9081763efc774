#pragma once
// The editable row of a reference-data editor: a copy of one record's fields. Values outside a
// field's range are refused without a word (the row keeps its value and raises nothing); the time
// zone follows the coordinates.
#include "Common/ObservableObject.h"
#include "GeoTimeZone/ITimeZoneLookup.h"

#include <memory>
#include <string>

namespace Lumo::Dialogs::SwissEph::ViewModels {

class ObservableGeoItem : public ObservableObject {
public:
    using TimeZoneLookupPtr = std::shared_ptr<const GeoTimeZone::ITimeZoneLookup>;

    ~ObservableGeoItem() override = default;

    const std::string& Name() const { return m_name; }
    void SetName(std::string value) { SetProperty(m_name, std::move(value), "Name"); }
    // The IANA zone of the coordinates; set by UpdateTimeZoneId, never edited directly.
    const std::string& TimeZoneId() const { return m_timeZoneId; }
    // Degrees, north positive; -90 to 90 inclusive, anything else (NaN too) is refused.
    double Latitude() const { return m_latitude; }
    void SetLatitude(double value);
    // Degrees, east positive; -180 to 180 inclusive, anything else is refused.
    double Longitude() const { return m_longitude; }
    void SetLongitude(double value);
    // Feet; any finite value.
    double Height() const { return m_height; }
    void SetHeight(double value);

    // The name is not empty and not only white space.
    bool HasName() const;

    static bool IsValidLatitude(double value) { return value >= -90.0 && value <= 90.0; }
    static bool IsValidLongitude(double value) { return value >= -180.0 && value <= 180.0; }

    // Looks the zone up from the coordinates and stores it. When the lookup cannot answer (no
    // boundary data) the zone stays as it was.
    void UpdateTimeZoneId();

    // The zone the lookup gives for the coordinates, or empty when it cannot give one.
    static std::string LookUpTimeZone(const GeoTimeZone::ITimeZoneLookup* lookup, double latitude, double longitude);

protected:
    ObservableGeoItem(TimeZoneLookupPtr lookup, std::string name, std::string timeZoneId, double latitude,
                      double longitude, double height);
    // After UpdateTimeZoneId stored a different zone.
    virtual void OnTimeZoneIdChanged() {}
    const TimeZoneLookupPtr& Lookup() const { return m_lookup; }

private:
    TimeZoneLookupPtr m_lookup;
    std::string m_name;
    std::string m_timeZoneId;
    double m_latitude;
    double m_longitude;
    double m_height;
};

} // namespace Lumo::Dialogs::SwissEph::ViewModels

#include <QMetaType>

// A row as the editor grids hand it out (the delete command's parameter).
Q_DECLARE_METATYPE(std::shared_ptr<Lumo::Dialogs::SwissEph::ViewModels::ObservableGeoItem>)
