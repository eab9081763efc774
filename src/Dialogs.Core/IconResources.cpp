#include "Dialogs.Core/IconResources.h"

#include "PresentationServices/Theming/GeometryResource.h"

namespace Lumo::Dialogs::Core {

namespace {

// The point, the shaft and the end cap, with narrow gaps between them.
constexpr const char* kEdit = "M 80,-80 L 313.3,-143.6 143.6,-313.3 Z "
                              "M 341.6,-171.9 L 872,-702.3 702.3,-872 171.9,-341.6 Z "
                              "M 900.2,-730.5 L 1004.9,-835.2 835.2,-1004.9 730.5,-900.2 Z";

} // namespace

std::shared_ptr<PresentationServices::ResourceDictionary> IconResources::Create() {
    auto dictionary = std::make_shared<PresentationServices::ResourceDictionary>();
    PresentationServices::AddGeometry(*dictionary, EditIconGeometry, kEdit);
    return dictionary;
}

} // namespace Lumo::Dialogs::Core
