/*
 * Writes the display options as one line of text, enums by name and flags as True or False; an
 * absent info text and an empty one read alike, though operator== tells them apart.
 */
#include "Controls.Charts.ViewModels/ChartDisplayOptions.h"

#include "Library/EnumExtensions.h"

namespace Lumo::Controls::Charts::ViewModels {

std::string ChartDisplayOptions::ToString() const {
    using Library::Enums::EnumExtensions;
    return "ChartDisplayOptions { Orientation = " + EnumExtensions::GetName(Orientation) +
           ", CoordinateFormat = " + EnumExtensions::GetName(CoordinateFormat) +
           ", ShowHouses = " + (ShowHouses ? "True" : "False") +
           ", ShowBodyLatitude = " + (ShowBodyLatitude ? "True" : "False") +
           ", ChartInfoText = " + ChartInfoText.value_or("") + " }";
}

} // namespace Lumo::Controls::Charts::ViewModels
