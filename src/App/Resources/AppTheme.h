#pragma once
// The application's look as one object: the theme manager with the application resources and style
// list, the applied style sheet (re-applied on every variant switch), the fade-ins and the state looks
// the sheet cannot draw. Created once on the UI thread after the QApplication and before any window.
#include "Controls.Core/Styles/StateEffects.h"
#include "PresentationServices/Styling/ApplicationStyleSheet.h"
#include "PresentationServices/Styling/EntranceAnimations.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <memory>

namespace Orrivel {

class AppTheme {
public:
    explicit AppTheme(Lumo::PresentationServices::ThemeVariant initial);
    ~AppTheme();
    AppTheme(const AppTheme&) = delete;
    AppTheme& operator=(const AppTheme&) = delete;

    Lumo::PresentationServices::ThemeManager& Theme() { return *m_theme; }
    Lumo::PresentationServices::ApplicationStyleSheet& StyleSheet() { return *m_styleSheet; }

private:
    std::unique_ptr<Lumo::PresentationServices::ThemeManager> m_theme;
    std::unique_ptr<Lumo::PresentationServices::ApplicationStyleSheet> m_styleSheet;
    std::unique_ptr<Lumo::PresentationServices::EntranceAnimations> m_entrances;
    std::unique_ptr<Lumo::Controls::Core::StateEffects> m_stateEffects;
};

} // namespace Orrivel
