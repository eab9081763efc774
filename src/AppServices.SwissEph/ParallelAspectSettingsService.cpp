/*
 * Turns the parallel-aspect settings of one chart kind into JSON text and back, and supplies the
 * steps that the shared document service needs for this type. The constructor gives the base a
 * default document and a file store built on TypeInfo, which holds the reader and the writer.
 * Range limits, colour forms and the folding of older single orbs belong to Sanitize, so a
 * document straight from the reader may still hold values outside them.
 */
#include "AppServices.SwissEph/ParallelAspectSettingsService.h"

#include "AppServices.SwissEph/SettingsJson.h"
#include "Infrastructure/JsonFileStore.h"
#include "Library/EnumExtensions.h"

#include <algorithm>
#include <cmath>

namespace Lumo::AppServices::SwissEph {

namespace {

using Json::ordered_json;
using Library::Enums::EnumExtensions;

void ReadOrb(const ordered_json& document, const char* name, double& orb) {
    auto it = document.find(name);
    if (it != document.end()) orb = Detail::ReadDouble(*it, name);
}

// Null is tested before the number is read, because ReadDouble refuses it.
void ReadOlderOrb(const ordered_json& document, const char* name, std::optional<double>& orb) {
    auto it = document.find(name);
    if (it == document.end()) return;
    if (it->is_null()) orb.reset();
    else orb = Detail::ReadDouble(*it, name);
}

// A null becomes an empty text here, not the default colour; SanitizeColor later turns it down by
// its length.
void ReadColor(const ordered_json& document, const char* name, std::string& color) {
    auto it = document.find(name);
    if (it != document.end()) color = Detail::ReadOptionalString(*it, name).value_or("");
}

// Plain range tests accept any char value, whereas std::isxdigit is undefined for the negative
// ones that non-ASCII bytes give where char is signed.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

} // namespace

// The base is built before m_chartType is set, so the path must come from the parameter. The store
// gets a null logger object when none is given, while the base receives the pointer as it is.
ParallelAspectSettingsService::ParallelAspectSettingsService(SwissEph::ChartType chartType,
                                                             Infrastructure::Interfaces::IAppDataService& appData,
                                                             std::shared_ptr<Logging::ILogger> logger)
    : SettingsDocumentService<ParallelAspectSettings>(
          ParallelAspectSettings(),
          std::make_unique<Infrastructure::JsonFileStore<ParallelAspectSettings>>(
              appData.GetProductDataFolder() / GetFileName(chartType), TypeInfo(),
              logger ? logger : Logging::NullLogger::Instance()),
          logger),
      m_chartType(chartType) {}

// The enum member's name is part of the file name, so renaming a member would leave existing
// settings files unread.
std::string ParallelAspectSettingsService::GetFileName(SwissEph::ChartType chartType) {
    return EnumExtensions::GetName(chartType) + "DeclinationAspectSettings.json";
}

std::string ParallelAspectSettingsService::DocumentDescription() const {
    return EnumExtensions::GetDescription(m_chartType) + " chart parallel aspect settings";
}

// The finite test must come first: comparisons with NaN are false, so the clamp would let it
// through, and infinity would become 10. An orb of 12.5 gives 10 and -1 gives 0.
double ParallelAspectSettingsService::SanitizeOrb(double orb, double fallback) {
    if (!std::isfinite(orb)) return fallback;
    return std::clamp(orb, 0.0, 10.0);
}

// The length test also guards the empty text, for which begin() + 1 would be invalid. "#2255CC"
// has seven characters and passes without gaining an alpha; "red" gives the fallback.
std::string ParallelAspectSettingsService::SanitizeColor(const std::string& color, const std::string& fallback) {
    if ((color.size() != 7 && color.size() != 9) || color[0] != '#') return fallback;
    if (!std::all_of(color.begin() + 1, color.end(), IsHexDigit)) return fallback;
    return color;
}

void ParallelAspectSettingsService::Sanitize(ParallelAspectSettings& d) const {
    // The older orbs are spread first, so that the clamps below apply to them too.
    if (d.ParallelOrb) {
        // An older orb wins over plane orbs read from the same file: a ParallelOrb of 12 sets both
        // to 12, and the clamps below make each 10.
        d.ParallelEclipticOrb = *d.ParallelOrb;
        d.ParallelEquatorialOrb = *d.ParallelOrb;
        // Clearing it keeps a later pass from overwriting edited plane orbs, and keeps the member
        // out of the next write.
        d.ParallelOrb.reset();
    }
    if (d.ContraparallelOrb) {
        d.ContraparallelEclipticOrb = *d.ContraparallelOrb;
        d.ContraparallelEquatorialOrb = *d.ContraparallelOrb;
        d.ContraparallelOrb.reset();
    }
    const ParallelAspectSettings defaults;
    d.ParallelEclipticOrb = SanitizeOrb(d.ParallelEclipticOrb, defaults.ParallelEclipticOrb);
    d.ParallelEquatorialOrb = SanitizeOrb(d.ParallelEquatorialOrb, defaults.ParallelEquatorialOrb);
    d.ContraparallelEclipticOrb = SanitizeOrb(d.ContraparallelEclipticOrb, defaults.ContraparallelEclipticOrb);
    d.ContraparallelEquatorialOrb = SanitizeOrb(d.ContraparallelEquatorialOrb, defaults.ContraparallelEquatorialOrb);
    d.ParallelColor = SanitizeColor(d.ParallelColor, defaults.ParallelColor);
    d.ContraparallelColor = SanitizeColor(d.ContraparallelColor, defaults.ContraparallelColor);
}

// The copy's older orbs stay empty, so values still held in them are lost unless Sanitize has
// spread them first.
ParallelAspectSettings ParallelAspectSettingsService::Clone(const ParallelAspectSettings& document) const {
    ParallelAspectSettings copy;
    copy.CopyFrom(document);
    return copy;
}

Infrastructure::JsonTypeInfo<ParallelAspectSettings> ParallelAspectSettingsService::TypeInfo() {
    Infrastructure::JsonTypeInfo<ParallelAspectSettings> info;
    info.Read = [](std::string_view text) -> std::optional<ParallelAspectSettings> {
        const ordered_json document = Json::ParseOrdered(text);
        // A bare JSON null gives no document at all, unlike an empty object, which gives the
        // defaults.
        if (document.is_null()) return std::nullopt;
        Detail::RequireObject(document, "ParallelAspectSettings");
        ParallelAspectSettings settings;
        ReadOrb(document, "ParallelEclipticOrb", settings.ParallelEclipticOrb);
        ReadOrb(document, "ParallelEquatorialOrb", settings.ParallelEquatorialOrb);
        ReadColor(document, "ParallelColor", settings.ParallelColor);
        ReadOrb(document, "ContraparallelEclipticOrb", settings.ContraparallelEclipticOrb);
        ReadOrb(document, "ContraparallelEquatorialOrb", settings.ContraparallelEquatorialOrb);
        ReadColor(document, "ContraparallelColor", settings.ContraparallelColor);
        ReadOlderOrb(document, "ParallelOrb", settings.ParallelOrb);
        ReadOlderOrb(document, "ContraparallelOrb", settings.ContraparallelOrb);
        return settings;
    };
    info.Write = [](const ParallelAspectSettings& s) {
        // The ordered object keeps insertion order, so the order of these assignments is the order
        // of members in the file.
        ordered_json document = ordered_json::object();
        document["ParallelEclipticOrb"] = Detail::Number(s.ParallelEclipticOrb, "ParallelEclipticOrb");
        document["ParallelEquatorialOrb"] = Detail::Number(s.ParallelEquatorialOrb, "ParallelEquatorialOrb");
        document["ParallelColor"] = s.ParallelColor;
        document["ContraparallelEclipticOrb"] = Detail::Number(s.ContraparallelEclipticOrb, "ContraparallelEclipticOrb");
        document["ContraparallelEquatorialOrb"] =
            Detail::Number(s.ContraparallelEquatorialOrb, "ContraparallelEquatorialOrb");
        document["ContraparallelColor"] = s.ContraparallelColor;
        if (s.ParallelOrb) document["ParallelOrb"] = Detail::Number(*s.ParallelOrb, "ParallelOrb");
        if (s.ContraparallelOrb) document["ContraparallelOrb"] = Detail::Number(*s.ContraparallelOrb, "ContraparallelOrb");
        return Detail::WriteIndented(document);
    };
    return info;
}

} // namespace Lumo::AppServices::SwissEph
