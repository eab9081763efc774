/*
 * Writes the display options as one line of record-style text; an absent ChartInfoText prints as
 * nothing, just like an empty one, although the two compare unequal.
 */
#include "Controls.Charts/Layout/ChartDisplayOptions.h"

#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::Controls::Charts::Layout {

std::string ChartDisplayOptions::ToString() const {
    using Library::Enums::EnumExtensions;
    using SwissEphemeris::Detail::RecordFlagText;
    return "ChartDisplayOptions { Orientation = " + EnumExtensions::GetName(Orientation) +
           ", CoordinateFormat = " + EnumExtensions::GetName(CoordinateFormat) +
           ", ShowHouses = " + RecordFlagText(ShowHouses) + ", ShowBodyLatitude = " + RecordFlagText(ShowBodyLatitude) +
           ", ChartInfoText = " + ChartInfoText.value_or("") + " }";
}

} // namespace Lumo::Controls::Charts::Layout
