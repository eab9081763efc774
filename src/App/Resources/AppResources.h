#pragma once
// The application-wide resources and style list, put in place once at start-up before any window:
// - resources: the menu icon margin, the 26 application icon geometries (each parsed on its first
//   lookup) and one palette dictionary per theme variant;
// - styles, in order (a later one wins): the toolkit theme, the window rule (every window's
//   background is SolidBackgroundFillColorBase), the control library's sheet, the chart library's
//   sheet.
#include "PresentationServices/Theming/ResourceDictionary.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QMargins>

#include <memory>

namespace Orrivel {

class AppResources {
public:
    static inline const QMargins MenuIconPresenterMargin{0, 0, 10, 0};

    // Adds the application resources; a key already present is an ArgumentException.
    static void Populate(Lumo::PresentationServices::ResourceDictionary& resources);
    // A dictionary of the palette colours of one variant.
    static std::shared_ptr<Lumo::PresentationServices::ResourceDictionary> PaletteDictionary(
        Lumo::PresentationServices::ThemeVariant variant);
    // Appends the application's style list to the theme manager, in order.
    static void PopulateStyles(Lumo::PresentationServices::ThemeManager& theme);
};

} // namespace Orrivel
