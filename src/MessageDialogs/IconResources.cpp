/*
 * Holds three icons as path strings that share one ring, and registers each in a new dictionary
 * under its own key. Each mark lies inside the ring's inner circle, so its points are enclosed
 * three times, an odd count, and get filled.
 */
#include "MessageDialogs/IconResources.h"

#include "PresentationServices/Theming/GeometryResource.h"

namespace Lumo::MessageDialogs {

namespace {

// The ring: an outer and an inner circle; the even-odd rule leaves the band between them.
#define RING_PATH                                                                                                      \
    "M 17.3,82 A 64.7,64.7 0 1 1 146.7,82 A 64.7,64.7 0 1 1 17.3,82 Z "                                                \
    "M 26,82 A 56,56 0 1 1 138,82 A 56,56 0 1 1 26,82 Z "

// A diagonal cross centred on 82,82 like the ring; its corners reach 25.46 units each way, from
// 56.54 to 107.46.
constexpr const char* kError =
    RING_PATH "M 98.97,56.54 L 107.46,65.03 90.49,82 107.46,98.97 98.97,107.46 82,90.49 65.03,107.46 56.54,98.97 "
              "73.51,82 56.54,65.03 65.03,56.54 82,73.51 Z";

constexpr const char* kInformation = RING_PATH "M 76,72 L 88,72 88,112 76,112 Z "
                                               "M 74.5,54 A 7.5,7.5 0 1 1 89.5,54 A 7.5,7.5 0 1 1 74.5,54 Z";

// Both arcs of the hook are centred on 82,62, with radii 21 and 10, which makes the stroke 11
// wide.
constexpr const char* kQuestion =
    RING_PATH "M 61,62 A 21,21 0 1 1 98.09,75.5 L 88,88 88,97 76,97 76,83 89.66,68.43 A 10,10 0 1 0 72,62 Z "
              "M 75,111 A 7,7 0 1 1 89,111 A 7,7 0 1 1 75,111 Z";

#undef RING_PATH

} // namespace

std::shared_ptr<PresentationServices::ResourceDictionary> IconResources::Create() {
    auto dictionary = std::make_shared<PresentationServices::ResourceDictionary>();
    PresentationServices::AddGeometry(*dictionary, ErrorDialogGeometry, kError);
    PresentationServices::AddGeometry(*dictionary, InformationDialogGeometry, kInformation);
    PresentationServices::AddGeometry(*dictionary, QuestionDialogGeometry, kQuestion);
    return dictionary;
}

} // namespace Lumo::MessageDialogs
