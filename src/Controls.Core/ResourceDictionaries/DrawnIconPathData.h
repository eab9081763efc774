#pragma once
// Path markup of the application icons drawn for this application by tools/artgen; the generated
// DrawnIconPathData.cpp holds the data.
#include <vector>

namespace Lumo::Controls::Core {

struct IconPathEntry {
    const char* key;
    const char* markup;
};

// The drawn icons and the time separator, each under its resource key.
const std::vector<IconPathEntry>& DrawnIconPathData();

} // namespace Lumo::Controls::Core
