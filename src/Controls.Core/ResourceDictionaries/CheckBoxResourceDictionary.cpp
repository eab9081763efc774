/*
 * Generates the check box brush table from four parts, three check states and four interaction
 * states, and adds it to a dictionary together with the minimum height. Each brush is added as a
 * factory that holds just a colour key, so the table itself can be thrown away after populating.
 */
#include "Controls.Core/ResourceDictionaries/CheckBoxResourceDictionary.h"

#include "PresentationServices/Theming/ThemeBrush.h"

#include <array>
#include <memory>

namespace Lumo::Controls::Core {

std::vector<CheckBoxResourceDictionary::BrushEntry> CheckBoxResourceDictionary::BrushEntries() {
    struct Part {
        // Middle piece of the resource key, between the CheckBox prefix and the check state.
        const char* name;
        std::array<const char*, 4> colorByInteraction; // at rest, pointer over, pressed, disabled
    };
    // Pressed looks like pointer-over; a disabled label keeps the primary text colour; a disabled
    // glyph takes the secondary stroke colour.
    static const std::array<Part, 4> parts{{
        {"Foreground", {"TextFillColorPrimary", "TextFillColorPrimary", "TextFillColorPrimary", "TextFillColorPrimary"}},
        {"CheckBackgroundStroke",
         {"ControlStrokeColorDefault", "ControlStrokeColorSecondary", "ControlStrokeColorSecondary", "ControlStrokeColorDisabled"}},
        {"CheckBackgroundFill",
         {"ControlFillColorDefault", "ControlFillColorSecondary", "ControlFillColorSecondary", "ControlFillColorDisabled"}},
        {"CheckGlyphForeground",
         {"TextFillColorTertiary", "TextFillColorSecondary", "TextFillColorSecondary", "ControlStrokeColorSecondary"}},
    }};
    static const std::array<const char*, 3> checkStates{"Unchecked", "Checked", "Indeterminate"};
    // The same index picks the colour in colorByInteraction, so both orders must match. The
    // resting state has an empty suffix.
    static const std::array<const char*, 4> interactions{"", "PointerOver", "Pressed", "Disabled"};

    std::vector<BrushEntry> entries;
    // 4 parts x 3 check states x 4 interactions.
    entries.reserve(48);
    for (const Part& part : parts) {
        for (const char* check : checkStates) {
            for (size_t i = 0; i < interactions.size(); ++i) {
                // For example, CheckGlyphForeground, Checked and PointerOver give
                // CheckBoxCheckGlyphForegroundCheckedPointerOver with TextFillColorSecondary.
                entries.push_back({QStringLiteral("CheckBox%1%2%3")
                                       .arg(QLatin1String(part.name), QLatin1String(check), QLatin1String(interactions[i])),
                                   QString::fromLatin1(part.colorByInteraction[i])});
            }
        }
    }
    return entries;
}

void CheckBoxResourceDictionary::Populate(PresentationServices::ResourceDictionary& dictionary) {
    dictionary.Add(QStringLiteral("CheckBoxMinHeight"), CheckBoxMinHeight);
    for (const BrushEntry& entry : BrushEntries()) {
        // The colour key is captured by copy because the entry is gone by the time a later lookup
        // runs the factory.
        dictionary.AddDeferred(entry.Key, [colorKey = entry.ColorKey] {
            // The variant holds a shared pointer to a const ThemeBrush, and readers must ask for
            // exactly that type.
            return QVariant::fromValue(
                std::shared_ptr<const PresentationServices::ThemeBrush>(new PresentationServices::ThemeBrush{colorKey}));
        });
    }
}

} // namespace Lumo::Controls::Core
