/*
 * Keeps the path markup of the application icons in one table, built on first use, and serves it
 * by key or copies it into a resource dictionary. The table merges the drawn icon data with seven
 * outlines written out here, then picks the listed keys from the result. The markup is held as
 * views, so the text behind it must live as long as the program uses the table.
 */
#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"

#include "Controls.Core/ResourceDictionaries/DrawnIconPathData.h"
#include "PresentationServices/Theming/GeometryResource.h"

#include <string>
#include <unordered_map>

namespace Lumo::Controls::Core {
namespace {

// A ring around 256,256 between radii 196 and 158, open at the lower left, with an arrowhead at
// one end and a disc of radius 52 in the middle. The arrowhead's tip lies at radius 177, the
// middle of the band.
constexpr const char* kPrimaryDirections =
    "M86.26,158.00 A196,196 0 1 1 354.00,425.74 L335.00,392.83 A158,158 0 1 0 119.17,177.00 ZM371.00,455.19 "
    "L249.82,432.89 L318.00,363.39 ZM204.00,256.00 A52,52 0 1 0 308.00,256.00 A52,52 0 1 0 204.00,256.00 Z";
// The ring and arrowhead mirror the primary directions outline about x = 256, so 86.26 becomes
// 425.74. The inner circles of radii 68, 44 and 20 alternate their sweep flag, which leaves a gap
// between 68 and 44 under either fill rule.
constexpr const char* kSolarArcDirections =
    "M425.74,158.00 A196,196 0 1 0 158.00,425.74 L177.00,392.83 A158,158 0 1 1 392.83,177.00 ZM141.00,455.19 "
    "L262.18,432.89 L194.00,363.39 ZM188.00,256.00 A68,68 0 1 0 324.00,256.00 A68,68 0 1 0 188.00,256.00 "
    "ZM212.00,256.00 A44,44 0 1 1 300.00,256.00 A44,44 0 1 1 212.00,256.00 ZM236.00,256.00 A20,20 0 1 0 "
    "276.00,256.00 A20,20 0 1 0 236.00,256.00 Z";
// A closed ring with a hub of radius 40 and a hand towards the upper right. The hand's tip at
// 366,146 is about 155.6 from the centre, just inside the inner circle of 158.
constexpr const char* kSecondaryProgressions =
    "M60.00,256.00 A196,196 0 1 0 452.00,256.00 A196,196 0 1 0 60.00,256.00 ZM98.00,256.00 A158,158 0 1 1 "
    "414.00,256.00 A158,158 0 1 1 98.00,256.00 ZM216.00,256.00 A40,40 0 1 0 296.00,256.00 A40,40 0 1 0 "
    "216.00,256.00 ZM291.00,235.00 L344.00,182.00 L330.00,168.00 L277.00,221.00 ZM366.00,146.00 L352.10,187.30 "
    "L324.70,159.90 Z";

struct Table {
    std::vector<std::string_view> keys;
    std::unordered_map<std::string, std::string_view> markup;
};

const Table& Icons() {
    static const Table table = [] {
        std::unordered_map<std::string, std::string_view> drawn;
        // The first entry for a key stays, because emplace never overwrites: drawn data takes
        // precedence over the outlines below.
        for (const IconPathEntry& entry : DrawnIconPathData()) drawn.emplace(entry.key, entry.markup);
        // The chevrons mix absolute L with relative l: the left one goes from -10,-10 by 9,-10 to
        // -1,-20.
        const std::vector<std::pair<std::string_view, std::string_view>> given = {
            {"PrimaryDirectionsChartGeometry", kPrimaryDirections},
            {"SolarArcDirectionsChartGeometry", kSolarArcDirections},
            {"SecondaryProgressionsChartGeometry", kSecondaryProgressions},
            {"ChevronLeftGeometry", "M -1 0 L -10 -10 l 9 -10 l 1 1 L -8 -10 L -0 -1 Z"},
            {"ChevronRightGeometry", "M 1,0 10,10 l -9,10 -1,-1 L 8,10 -0,1 Z"},
            {"ChevronUpGeometry", "M -0 -1 L 10 -10 l 10 9 l -1 1 L 10 -8 L 1 -0 Z"},
            {"ChevronDownGeometry", "M 0 1 L -10 10 l -10 -9 l 1 -1 L -10 8 L -1 0 Z"},
        };
        for (const auto& [key, markup] : given) drawn.emplace(std::string(key), markup);
        Table t;
        t.keys = {"AppIconGeometry", "MundaneChartGeometry", "NatalChartGeometry", "TransitChartGeometry",
                  "PrimaryDirectionsChartGeometry", "SolarArcDirectionsChartGeometry",
                  "SecondaryProgressionsChartGeometry", "SettingsGeometry", "AspectSettingsGeometry",
                  "LocationGeometry", "BirthGeometry", "ToggleGeometry", "InformationDialogGeometry",
                  "QuestionGeometry", "DownloadGeometry", "CopyItemGeometry", "SaveGeometry", "SaveAsGeometry",
                  "OpenFolderGeometry", "ExportGeometry", "ImportGeometry", "ExitApplicationGeometry",
                  "ChevronLeftGeometry", "ChevronRightGeometry", "ChevronUpGeometry", "ChevronDownGeometry"};
        // A listed key without markup makes at() throw, so a new key needs an outline from one of
        // the two sources. Entries not listed are dropped.
        for (std::string_view key : t.keys) t.markup.emplace(std::string(key), drawn.at(std::string(key)));
        return t;
    }();
    return table;
}

} // namespace

const std::vector<std::string_view>& ApplicationIconKeys() { return Icons().keys; }

std::string_view ApplicationIconMarkup(std::string_view key) {
    const auto& markup = Icons().markup;
    const auto it = markup.find(std::string(key));
    return it == markup.end() ? std::string_view() : it->second;
}

void PopulateApplicationIcons(PresentationServices::ResourceDictionary& dictionary) {
    // The keys come from the same table as the markup, so each lookup finds its entry.
    for (std::string_view key : ApplicationIconKeys())
        PresentationServices::AddGeometry(dictionary, QString::fromUtf8(key), ApplicationIconMarkup(key));
}

} // namespace Lumo::Controls::Core
