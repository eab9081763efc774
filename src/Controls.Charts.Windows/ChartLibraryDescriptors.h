#pragma once
// The table of every binding descriptor that the chart library's views step through: the settings
// panels, the chart settings and aspect settings windows, the chart window with its directions grid,
// the body-metrics window and the style sheet. One row per property of one closed type, naming the
// type as the views see it ("EnumChoiceFacet<DirectionFrame>") and the function that gives the
// shared descriptor, built on its first call and kept for the life of the process.
#include "Common/PropertyDescriptor.h"

#include <span>
#include <string_view>

namespace Lumo::Controls::Charts::Windows {

struct ChartLibraryDescriptor {
    std::string_view ClosedType;
    const PropertyDescriptorPtr& (*Descriptor)();
};

std::span<const ChartLibraryDescriptor> ChartLibraryDescriptors();

} // namespace Lumo::Controls::Charts::Windows
