#include "App/Resources/AppTheme.h"

#include "App/Resources/AppResources.h"
#include "Controls.Core/Styles/MenuEntryStyle.h"

namespace Orrivel {

using namespace Lumo::PresentationServices;

AppTheme::AppTheme(ThemeVariant initial) : m_theme(std::make_unique<ThemeManager>(initial)) {
    AppResources::Populate(m_theme->ApplicationResources());
    AppResources::PopulateStyles(*m_theme);
    // Menu entries carry their style classes on actions, out of the sheet's reach: a style of the
    // control library sizes and draws them over the toolkit style.
    m_styleSheet = std::make_unique<ApplicationStyleSheet>(
        *m_theme, [](QStyle* toolkit) -> QStyle* { return new Lumo::Controls::Core::MenuEntryStyle(toolkit); });
    m_entrances = std::make_unique<EntranceAnimations>();
    m_stateEffects = std::make_unique<Lumo::Controls::Core::StateEffects>();
}

AppTheme::~AppTheme() {
    m_stateEffects.reset();
    m_entrances.reset();
    m_styleSheet.reset();
    m_theme.reset();
}

} // namespace Orrivel
