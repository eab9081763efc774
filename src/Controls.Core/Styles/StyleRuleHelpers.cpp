/*
 * Fills a fresh control dictionary and merges it into the given collection's resources.
 */
#include "Controls.Core/Styles/StyleRuleHelpers.h"

#include "Controls.Core/ResourceDictionaries/ControlResourceDictionary.h"

#include <memory>

namespace Lumo::Controls::Core::StyleRules {

void MergeControlResources(PresentationServices::StyleCollection& styles) {
    auto shared = std::make_shared<PresentationServices::ResourceDictionary>();
    ControlResourceDictionary::Populate(*shared);
    // The move gives up the local reference, so filling comes first.
    styles.Resources().AddMergedDictionary(std::move(shared));
}

} // namespace Lumo::Controls::Core::StyleRules
