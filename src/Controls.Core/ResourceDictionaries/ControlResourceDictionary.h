#pragma once
// Resources shared by the data-entry style files: the content font size and the height of data-entry
// controls (the chevron and time-separator geometries join them, ahead of the numbers).
#include "PresentationServices/Theming/ResourceDictionary.h"

namespace Lumo::Controls::Core {

class ControlResourceDictionary {
public:
    static constexpr double ControlContentThemeFontSize = 12;
    static constexpr double DataEntryControlHeight = 24;

    // Adds the entries to the dictionary; one already there is an ArgumentException.
    static void Populate(PresentationServices::ResourceDictionary& dictionary);
};

} // namespace Lumo::Controls::Core
