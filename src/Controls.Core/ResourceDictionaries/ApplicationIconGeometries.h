#pragma once
// The application's icon geometries: the 26 icons that menus, toolbars, dialogs and window icons
// refer to by key, valid in both theme variants. The application resources hold them; the chart
// library's icon dictionary reuses some of the outlines.
#include "PresentationServices/Theming/ResourceDictionary.h"

#include <string_view>
#include <vector>

namespace Lumo::Controls::Core {

// The 26 icon keys in the order the application resources declare them.
const std::vector<std::string_view>& ApplicationIconKeys();
// The path markup of an application icon, or an empty view for an unknown key.
std::string_view ApplicationIconMarkup(std::string_view key);
// Adds the 26 icons to the dictionary, each parsed on its first lookup (an ArgumentException when the
// dictionary already holds one of the keys).
void PopulateApplicationIcons(PresentationServices::ResourceDictionary& dictionary);

} // namespace Lumo::Controls::Core
