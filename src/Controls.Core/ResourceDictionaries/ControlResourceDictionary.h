#pragma once
// Resources shared by the data-entry style files: the four chevrons and the time separator
// (geometries, each parsed on its first lookup in the dictionary that holds it), the content font
// size and the height of data-entry controls.
#include "PresentationServices/Theming/ResourceDictionary.h"

namespace Lumo::Controls::Core {

class ControlResourceDictionary {
public:
    static constexpr double ControlContentThemeFontSize = 12;
    static constexpr double DataEntryControlHeight = 24;

    // Adds the seven entries to the dictionary; one already there is an ArgumentException. Each call
    // adds new entries, so every dictionary builds its own geometry objects.
    static void Populate(PresentationServices::ResourceDictionary& dictionary);
};

} // namespace Lumo::Controls::Core
