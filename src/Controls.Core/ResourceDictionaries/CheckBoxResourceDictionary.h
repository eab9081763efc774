#pragma once
// The check box's minimum height and the 48 brushes that colour a check box in each state: for each
// part (label text, box border, box fill, glyph), each check state and each interaction state, a brush
// bound to a palette colour key. The check state never changes the colour: only the glyph tells the
// states apart. Brushes are built on first lookup and follow every theme-variant switch.
#include "PresentationServices/Theming/ResourceDictionary.h"

#include <QString>

#include <vector>

namespace Lumo::Controls::Core {

class CheckBoxResourceDictionary {
public:
    static constexpr double CheckBoxMinHeight = 24;

    struct BrushEntry {
        QString Key;
        QString ColorKey;
    };
    // The 48 brush keys with their colour keys, in the order they are added.
    static std::vector<BrushEntry> BrushEntries();

    // Adds the 49 entries to the dictionary; one already there is an ArgumentException.
    static void Populate(PresentationServices::ResourceDictionary& dictionary);
};

} // namespace Lumo::Controls::Core
