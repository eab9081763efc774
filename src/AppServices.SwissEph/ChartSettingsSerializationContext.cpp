/*
 * Turns a ChartSettings into indented JSON text and back through one table, in which each key has
 * an entry with a reading and a writing function. Read starts from a default-built object and lets
 * the entry of each key it finds overwrite a member; Write walks the same table, so the table
 * order is the key order in the file. Only the JSON form of the values is checked here: ranges,
 * undefined enumeration values and the legacy keys are left to ChartSettingsService::Sanitize.
 */
#include "AppServices.SwissEph/ChartSettingsSerializationContext.h"

#include "AppServices.SwissEph/SettingsJson.h"
#include "Common/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace Lumo::AppServices::SwissEph {

namespace {

using Json::ordered_json;

// Read gets the value found under Name, a JSON null included, and decides itself what null means;
// it is not called for a missing key. Write gets the whole document object, so that an entry can
// leave its key out, as the two legacy entries do.
struct Key {
    // Only the pointer is kept, here and in the captures of the helpers below, so the name must
    // live as long as the table; string literals do.
    const char* Name;
    std::function<void(const ordered_json&, ChartSettings&)> Read;
    std::function<void(ordered_json&, const ChartSettings&)> Write;
};

// Builds an entry from a pointer to member, so that one template serves members of different
// enumeration types. The number read is stored even when it names no enumerator;
// ChartSettingsService::Sanitize puts the default there afterwards.
template <class E>
Key EnumKey(const char* name, E ChartSettings::*member) {
    return Key{name,
               [name, member](const ordered_json& v, ChartSettings& s) { s.*member = Detail::ReadEnumValue<E>(v, name); },
               [name, member](ordered_json& o, const ChartSettings& s) {
                   o[name] = static_cast<std::int32_t>(s.*member);
               }};
}

// The value goes through Detail::Number on the way out because a NaN or infinity assigned directly
// would be dumped as null, and null is malformed where the reader expects a number.
Key DoubleKey(const char* name, double ChartSettings::*member) {
    return Key{name, [name, member](const ordered_json& v, ChartSettings& s) { s.*member = Detail::ReadDouble(v, name); },
               [name, member](ordered_json& o, const ChartSettings& s) { o[name] = Detail::Number(s.*member, name); }};
}

// No range is checked: a year count of 5000 is taken as it is, and Sanitize brings it down to 360.
Key IntKey(const char* name, std::int32_t ChartSettings::*member) {
    return Key{name, [name, member](const ordered_json& v, ChartSettings& s) { s.*member = Detail::ReadInt32(v, name); },
               [name, member](ordered_json& o, const ChartSettings& s) { o[name] = s.*member; }};
}

Key BoolKey(const char* name, bool ChartSettings::*member) {
    return Key{name, [name, member](const ordered_json& v, ChartSettings& s) { s.*member = Detail::ReadBool(v, name); },
               [name, member](ordered_json& o, const ChartSettings& s) { o[name] = s.*member; }};
}

// A text that null leaves at its default.
Key TextKey(const char* name, std::string ChartSettings::*member) {
    return Key{name,
               [name, member](const ordered_json& v, ChartSettings& s) {
                   if (auto text = Detail::ReadOptionalString(v, name)) s.*member = std::move(*text);
               },
               [name, member](ordered_json& o, const ChartSettings& s) { o[name] = s.*member; }};
}

// Takes an optional minus sign followed by decimal digits and nothing else: "-5" gives -5 and "05"
// gives 5, while "+5", " 5" and "5.0" throw.
std::int32_t ParseBodyNumber(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Catches the empty text and a lone "-", which have no character for the loop to refuse and
    // would otherwise come out as 0.
    if (i == text.size()) throw JsonException("The body number \"" + text + "\" in BodyColors is not an integer.");
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            throw JsonException("The body number \"" + text + "\" in BodyColors is not an integer.");
        value = value * 10 + (text[i] - '0');
        // The limit is 2147483648, one above the 32-bit maximum, because the sign is applied after
        // the loop and -2147483648 is valid. Testing after each digit also keeps the 64-bit value
        // from overflowing, however long the text is: the next step reaches at most 21474836489.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            throw JsonException("The body number \"" + text + "\" in BodyColors does not fit in a 32-bit integer.");
    }
    if (negative) value = -value;
    // Refuses 2147483648 without a minus sign, the one value that the loop lets through and that
    // does not fit.
    if (value > std::numeric_limits<std::int32_t>::max())
        throw JsonException("The body number \"" + text + "\" in BodyColors does not fit in a 32-bit integer.");
    return static_cast<std::int32_t>(value);
}

// Builds the table on the first call and returns the same one afterwards; the initialisation of a
// local static is thread-safe. A new member of ChartSettings needs an entry here, or it is neither
// written nor read.
const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        k.push_back(Key{"SignColors",
                        [](const ordered_json& v, ChartSettings& s) {
                            if (v.is_null()) return;
                            if (!v.is_array())
                                throw JsonException(std::string("Expected an array for SignColors, found ") +
                                                    v.type_name() + ".");
                            // Collected apart and then moved over, because s already holds the
                            // default colours: appending to those 12 would give 24 for a full
                            // list. The length is not checked here; Sanitize replaces a list that
                            // does not have 12 entries.
                            std::vector<std::string> colors;
                            for (const auto& entry : v)
                                colors.push_back(Detail::ReadOptionalString(entry, "SignColors").value_or(""));
                            s.SignColors = std::move(colors);
                        },
                        [](ordered_json& o, const ChartSettings& s) { o["SignColors"] = s.SignColors; }});
        k.push_back(Key{"BodyColors",
                        [](const ordered_json& v, ChartSettings& s) {
                            if (v.is_null()) return;
                            Detail::RequireObject(v, "BodyColors");
                            // Filled from empty, not merged into the defaults: a file that lists
                            // two bodies gives a map of two, and the other bodies then have no
                            // colour of their own.
                            ChartSettings::BodyColorMap colors;
                            for (const auto& [name, entry] : v.items()) {
                                const std::int32_t body = ParseBodyNumber(name);
                                std::string color = Detail::ReadOptionalString(entry, "BodyColors").value_or("");
                                // "5" and "05" name the same body: the later one wins, in the first one's place.
                                auto same = std::find_if(colors.begin(), colors.end(),
                                                         [body](const auto& e) { return e.first == body; });
                                if (same != colors.end()) same->second = std::move(color);
                                else colors.emplace_back(body, std::move(color));
                            }
                            s.BodyColors = std::move(colors);
                        },
                        [](ordered_json& o, const ChartSettings& s) {
                            // An explicit object, since a default-built value is null: an empty
                            // map would be written as null and read back as the default colours.
                            ordered_json colors = ordered_json::object();
                            for (const auto& [body, color] : s.BodyColors) colors[std::to_string(body)] = color;
                            o["BodyColors"] = std::move(colors);
                        }});
        k.push_back(TextKey("DefaultBodyColor", &ChartSettings::DefaultBodyColor));
        k.push_back(TextKey("DefaultLocationName", &ChartSettings::DefaultLocationName));
        k.push_back(EnumKey("DefaultCoordinateFormat", &ChartSettings::DefaultCoordinateFormat));
        k.push_back(EnumKey("DefaultZodiacSystem", &ChartSettings::DefaultZodiacSystem));
        k.push_back(EnumKey("DefaultCoordinateOrigin", &ChartSettings::DefaultCoordinateOrigin));
        k.push_back(EnumKey("DefaultReferencePlane", &ChartSettings::DefaultReferencePlane));
        // The writer puts null for no houses instead of leaving the key out, because a missing key
        // would bring back WholeSign at the next load.
        k.push_back(Key{"DefaultHouseSystem",
                        [](const ordered_json& v, ChartSettings& s) {
                            if (v.is_null()) s.DefaultHouseSystem.reset();
                            else s.DefaultHouseSystem = Detail::ReadEnumValue<SwissEphemeris::HouseSystem>(v, "DefaultHouseSystem");
                        },
                        [](ordered_json& o, const ChartSettings& s) {
                            if (s.DefaultHouseSystem) o["DefaultHouseSystem"] = static_cast<std::int32_t>(*s.DefaultHouseSystem);
                            else o["DefaultHouseSystem"] = nullptr;
                        }});
        k.push_back(EnumKey("MundaneOrientation", &ChartSettings::MundaneOrientation));
        k.push_back(EnumKey("NatalOrientation", &ChartSettings::NatalOrientation));
        k.push_back(EnumKey("TransitOrientation", &ChartSettings::TransitOrientation));
        k.push_back(EnumKey("PrimaryDirectionsOrientation", &ChartSettings::PrimaryDirectionsOrientation));
        k.push_back(EnumKey("SolarArcDirectionsOrientation", &ChartSettings::SolarArcDirectionsOrientation));
        k.push_back(EnumKey("SecondaryProgressionsOrientation", &ChartSettings::SecondaryProgressionsOrientation));
        k.push_back(EnumKey("DefaultParallelAspectDisplay", &ChartSettings::DefaultParallelAspectDisplay));
        k.push_back(BoolKey("DefaultShowChartInformation", &ChartSettings::DefaultShowChartInformation));
        k.push_back(BoolKey("DefaultShowBodyLatitude", &ChartSettings::DefaultShowBodyLatitude));
        k.push_back(EnumKey("DefaultDirectionMethod", &ChartSettings::DefaultDirectionMethod));
        k.push_back(EnumKey("DefaultDirectionFrame", &ChartSettings::DefaultDirectionFrame));
        k.push_back(EnumKey("DefaultDirectionLatitudeMode", &ChartSettings::DefaultDirectionLatitudeMode));
        k.push_back(EnumKey("DefaultConverseDefinition", &ChartSettings::DefaultConverseDefinition));
        k.push_back(EnumKey("DefaultDirectionKey", &ChartSettings::DefaultDirectionKey));
        k.push_back(DoubleKey("DefaultDirectionUserKeyRate", &ChartSettings::DefaultDirectionUserKeyRate));
        k.push_back(EnumKey("DefaultYearReckoning", &ChartSettings::DefaultYearReckoning));
        k.push_back(IntKey("DefaultDirectionMaxYears", &ChartSettings::DefaultDirectionMaxYears));
        k.push_back(EnumKey("DefaultSolarArcRate", &ChartSettings::DefaultSolarArcRate));
        k.push_back(DoubleKey("DefaultSolarArcUserRate", &ChartSettings::DefaultSolarArcUserRate));
        k.push_back(EnumKey("DefaultSolarArcDayType", &ChartSettings::DefaultSolarArcDayType));
        k.push_back(EnumKey("DefaultSolarArcMultiple", &ChartSettings::DefaultSolarArcMultiple));
        k.push_back(EnumKey("DefaultSolarArcYearReckoning", &ChartSettings::DefaultSolarArcYearReckoning));
        k.push_back(IntKey("DefaultSolarArcMaxYears", &ChartSettings::DefaultSolarArcMaxYears));
        k.push_back(EnumKey("DefaultProgressionRate", &ChartSettings::DefaultProgressionRate));
        k.push_back(DoubleKey("DefaultProgressionUserRate", &ChartSettings::DefaultProgressionUserRate));
        k.push_back(EnumKey("DefaultProgressionDayType", &ChartSettings::DefaultProgressionDayType));
        k.push_back(EnumKey("DefaultProgressedAngleMethod", &ChartSettings::DefaultProgressedAngleMethod));
        k.push_back(EnumKey("DefaultProgressionYearReckoning", &ChartSettings::DefaultProgressionYearReckoning));
        k.push_back(IntKey("DefaultProgressionMaxYears", &ChartSettings::DefaultProgressionMaxYears));
        k.push_back(DoubleKey("OuterBandInnerRadius", &ChartSettings::OuterBandInnerRadius));
        k.push_back(DoubleKey("InnerBandInnerRadius", &ChartSettings::InnerBandInnerRadius));
        // Kept in a member of its own, not read straight into DefaultCoordinateFormat, so that
        // Sanitize can tell that the older key was present and let it win. Once that member is
        // cleared the writer adds nothing, and the key drops out of the file at the next write.
        k.push_back(Key{"CoordinateFormat",
                        [](const ordered_json& v, ChartSettings& s) {
                            if (v.is_null()) s.LegacyCoordinateFormat.reset();
                            else s.LegacyCoordinateFormat = Detail::ReadEnumValue<ChartContracts::CoordinateDisplayFormat>(v, "CoordinateFormat");
                        },
                        [](ordered_json& o, const ChartSettings& s) {
                            if (s.LegacyCoordinateFormat)
                                o["CoordinateFormat"] = static_cast<std::int32_t>(*s.LegacyCoordinateFormat);
                        }});
        k.push_back(Key{"ShowChartInformation",
                        [](const ordered_json& v, ChartSettings& s) {
                            if (v.is_null()) s.LegacyShowChartInformation.reset();
                            else s.LegacyShowChartInformation = Detail::ReadBool(v, "ShowChartInformation");
                        },
                        [](ordered_json& o, const ChartSettings& s) {
                            if (s.LegacyShowChartInformation) o["ShowChartInformation"] = *s.LegacyShowChartInformation;
                        }});
        return k;
    }();
    return keys;
}

} // namespace

// Walks the table, not the document, so the order of the keys in the file has no effect on the
// result. The settings returned are not yet sanitised.
std::optional<ChartSettings> ChartSettingsSerializationContext::Read(std::string_view text) {
    const ordered_json document = Json::ParseOrdered(text);
    if (document.is_null()) return std::nullopt;
    Detail::RequireObject(document, "ChartSettings");
    ChartSettings settings;
    for (const auto& key : Keys()) {
        auto it = document.find(key.Name);
        if (it != document.end()) key.Read(*it, settings);
    }
    return settings;
}

// Each entry adds its own key to the object. This relies on ordered_json keeping the order of
// insertion; the plain json type would sort the keys by name.
std::string ChartSettingsSerializationContext::Write(const ChartSettings& settings) {
    ordered_json document = ordered_json::object();
    for (const auto& key : Keys()) key.Write(document, settings);
    return Detail::WriteIndented(document);
}

// Packs Read and Write as callables for the JsonFileStore that ChartSettingsService creates; they
// capture nothing, so they depend on no object's lifetime.
Infrastructure::JsonTypeInfo<ChartSettings> ChartSettingsSerializationContext::TypeInfo() {
    Infrastructure::JsonTypeInfo<ChartSettings> info;
    info.Read = [](std::string_view text) { return Read(text); };
    info.Write = [](const ChartSettings& settings) { return Write(settings); };
    return info;
}

} // namespace Lumo::AppServices::SwissEph
