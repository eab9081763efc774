/*
 * Supplies what the shared settings document base needs to keep one chart type's aspect list as a
 * JSON file: defaults, file name, conversion, clean-up and copying. Reading is lenient about
 * missing members and leaves them absent; Sanitize then drops or repairs such entries. Writing
 * puts absent values down as null, which reads back as absent.
 */
#include "AppServices.SwissEph/ChartAspectSettingsService.h"

#include "AppServices.SwissEph/SettingsJson.h"
#include "Infrastructure/JsonFileStore.h"
#include "Library/EnumExtensions.h"

#include <cmath>

namespace Lumo::AppServices::SwissEph {

namespace {

using Json::ordered_json;
using Library::Enums::EnumExtensions;

constexpr const char* AbsentColor = "#FF808080";

// Starts from absent or zero values and overwrites only those members the object has, so a missing
// member needs no branch of its own. A wrong type ends the read with an exception instead of being
// repaired.
AspectSetting ReadEntry(const ordered_json& entry) {
    if (entry.is_null()) return AspectSetting();
    Detail::RequireObject(entry, "an aspect setting");
    std::optional<std::string> name;
    double orb = 0;
    std::optional<std::string> color;
    std::optional<std::vector<double>> angles;
    if (auto it = entry.find("Name"); it != entry.end()) name = Detail::ReadOptionalString(*it, "Name");
    if (auto it = entry.find("Orb"); it != entry.end()) orb = Detail::ReadDouble(*it, "Orb");
    if (auto it = entry.find("ColorHex"); it != entry.end()) color = Detail::ReadOptionalString(*it, "ColorHex");
    // Absent and empty differ here: a missing or null list stays absent and makes Sanitize drop
    // the aspect, while [] becomes a present, empty list and the aspect is kept.
    if (auto it = entry.find("Angles"); it != entry.end() && !it->is_null()) {
        if (!it->is_array())
            throw JsonException(std::string("Expected an array for Angles, found ") + it->type_name() + ".");
        std::vector<double> values;
        for (const auto& value : *it) values.push_back(Detail::ReadDouble(value, "Angles"));
        angles = std::move(values);
    }
    return AspectSetting(std::move(name), orb, std::move(color), std::move(angles));
}

// The ordered JSON type keeps members in the order they are assigned, so these statements fix the
// layout of the file: Name, Orb, ColorHex, Angles.
ordered_json WriteEntry(const AspectSetting& setting) {
    ordered_json entry = ordered_json::object();
    entry["Name"] = setting.Name ? ordered_json(*setting.Name) : ordered_json(nullptr);
    entry["Orb"] = Detail::Number(setting.Orb, "Orb");
    entry["ColorHex"] = setting.ColorHex ? ordered_json(*setting.ColorHex) : ordered_json(nullptr);
    if (setting.Angles) {
        ordered_json angles = ordered_json::array();
        for (double angle : *setting.Angles) angles.push_back(Detail::Number(angle, "Angles"));
        entry["Angles"] = std::move(angles);
    } else {
        entry["Angles"] = nullptr;
    }
    return entry;
}

} // namespace

// The base is built before m_chartType, so its arguments must use the chartType parameter; reading
// the member there would read an uninitialised value. The file store receives a null logger object
// when none is given, while the base receives the pointer as it came.
ChartAspectSettingsService::ChartAspectSettingsService(SwissEph::ChartType chartType,
                                                       Infrastructure::Interfaces::IAppDataService& appData,
                                                       std::shared_ptr<Logging::ILogger> logger)
    : SettingsDocumentService<std::vector<AspectSetting>>(
          CreateDefaults(chartType),
          std::make_unique<Infrastructure::JsonFileStore<std::vector<AspectSetting>>>(
              appData.GetProductDataFolder() / GetFileName(chartType), TypeInfo(),
              logger ? logger : Logging::NullLogger::Instance()),
          logger),
      m_chartType(chartType) {}

// Angles run round the whole circle, so an aspect other than 0 or 180 degrees lists both sides:
// 120 comes with 360 - 120 = 240, and 72 with 288.
std::vector<AspectSetting> ChartAspectSettingsService::CreateDefaults(SwissEph::ChartType chartType) {
    // The initial 1 serves the chart types that neither branch names. A trine therefore gets an
    // orb of 6 for Natal, 0 for PrimaryDirections and 1 for Transit.
    double major = 1, sextile = 1, minor = 1;
    if (chartType == SwissEph::ChartType::Natal) {
        major = 6;
        sextile = 3;
        minor = 1;
    } else if (chartType == SwissEph::ChartType::PrimaryDirections) {
        major = sextile = minor = 0;
    }
    // The septile angles are these five-decimal numbers, not exact multiples of 360/7: the
    // resolver's tolerance of 0.001 still finds the exact ones.
    return {
        AspectSetting("Conjunct", major, "#FF808080", std::vector<double>{0}),
        AspectSetting("Opposite", major, "#FFCC2222", std::vector<double>{180}),
        AspectSetting("Trine", major, "#FF2255CC", std::vector<double>{120, 240}),
        AspectSetting("Square", major, "#FFCC2222", std::vector<double>{90, 270}),
        AspectSetting("Quintile", minor, "#FF9933CC", std::vector<double>{72, 144, 216, 288}),
        AspectSetting("Sextile", sextile, "#FF20B2AA", std::vector<double>{60, 300}),
        AspectSetting("Septile", minor, "#FF2E9E44",
                      std::vector<double>{51.42857, 102.85714, 154.28571, 205.71429, 257.14286, 308.57143}),
        AspectSetting("Octile", minor, "#FFEE8800", std::vector<double>{45, 135, 225, 315}),
        AspectSetting("Semisextile", minor, "#FF5F8FA8", std::vector<double>{30, 330}),
        AspectSetting("Quincunx", minor, "#FF9C6B42", std::vector<double>{150, 210}),
    };
}

// The enum member's name is part of the file name, so renaming a member makes the service look for
// a different file and no longer find the saved one.
std::string ChartAspectSettingsService::GetFileName(SwissEph::ChartType chartType) {
    return EnumExtensions::GetName(chartType) + "ChartAspectSettings.json";
}

std::string ChartAspectSettingsService::DocumentDescription() const {
    return EnumExtensions::GetDescription(m_chartType) + " chart aspect settings";
}

void ChartAspectSettingsService::Sanitize(std::vector<AspectSetting>& document) const {
    // Runs first, so the loop below repairs only entries that stay. Only absence counts: an empty
    // name is kept.
    std::erase_if(document, [](const AspectSetting& s) { return !s.Name || !s.Angles; });
    for (auto& setting : document) {
        // The finite test is needed besides the comparison because NaN < 0 is false. An orb of -2
        // or infinity becomes 0; a large finite one is kept.
        if (!std::isfinite(setting.Orb) || setting.Orb < 0) setting.Orb = 0;
        if (!setting.ColorHex) setting.ColorHex = AbsentColor;
    }
}

std::vector<AspectSetting> ChartAspectSettingsService::Clone(const std::vector<AspectSetting>& document) const {
    std::vector<AspectSetting> copy;
    copy.reserve(document.size());
    for (const auto& setting : document) copy.push_back(setting.Clone());
    return copy;
}

// The two functions capture nothing, so the same conversion serves every chart type and can be
// handed to the file store before the service itself is built.
Infrastructure::JsonTypeInfo<std::vector<AspectSetting>> ChartAspectSettingsService::TypeInfo() {
    Infrastructure::JsonTypeInfo<std::vector<AspectSetting>> info;
    info.Read = [](std::string_view text) -> std::optional<std::vector<AspectSetting>> {
        const ordered_json document = Json::ParseOrdered(text);
        // A file holding just null yields no document at all, unlike [], which yields a valid list
        // without aspects.
        if (document.is_null()) return std::nullopt;
        if (!document.is_array())
            throw JsonException(std::string("Expected an array of aspect settings, found ") + document.type_name() + ".");
        std::vector<AspectSetting> settings;
        settings.reserve(document.size());
        for (const auto& entry : document) settings.push_back(ReadEntry(entry));
        return settings;
    };
    info.Write = [](const std::vector<AspectSetting>& settings) {
        ordered_json document = ordered_json::array();
        for (const auto& setting : settings) document.push_back(WriteEntry(setting));
        return Detail::WriteIndented(document);
    };
    return info;
}

} // namespace Lumo::AppServices::SwissEph
