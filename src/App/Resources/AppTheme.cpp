#include "App/Resources/AppTheme.h"

#include "App/Resources/AppResources.h"

namespace Orrivel {

using namespace Lumo::PresentationServices;

AppTheme::AppTheme(ThemeVariant initial) : m_theme(std::make_unique<ThemeManager>(initial)) {
    AppResources::Populate(m_theme->ApplicationResources());
    AppResources::PopulateStyles(*m_theme);
    m_styleSheet = std::make_unique<ApplicationStyleSheet>(*m_theme);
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
