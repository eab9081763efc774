#include "PresentationServices/Styling/ApplicationStyleSheet.h"

#include "PresentationServices/Styling/ApplicationFont.h"
#include "PresentationServices/Styling/StyleCollection.h"
#include "PresentationServices/Styling/ToolkitTheme.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QApplication>

#include <cmath>
#include <exception>

namespace Lumo::PresentationServices {

ApplicationStyleSheet::ApplicationStyleSheet(ThemeManager& theme, QObject* parent) : QObject(parent), m_theme(theme) {
    QApplication::setStyle(new ToolkitStyle(&m_theme));
    connect(&m_theme, &ThemeManager::VariantChanged, this, [this] {
        try {
            Apply();
        } catch (const std::exception& e) {
            // Nothing leaves a slot; the previous look stays in force.
            qCritical("The application style sheet could not be applied: %s", e.what());
        }
    });
    Apply();
}

ApplicationStyleSheet::~ApplicationStyleSheet() {
    if (qApp) qApp->setStyleSheet(QString());
}

QString ApplicationStyleSheet::Render() const {
    QString text;
    for (const auto& styles : m_theme.ApplicationStyles()) text += styles->Render(m_theme);
    return text;
}

void ApplicationStyleSheet::Apply() {
    int pixelSize = DefaultFontPixelSize;
    if (auto size = m_theme.TryFindResource(ContentFontSizeKey); size && size->canConvert<double>()) {
        pixelSize = static_cast<int>(std::lround(size->toDouble()));
    }
    ApplicationFont::Apply(pixelSize);
    QApplication::setPalette(ToolkitTheme::BuildPalette(m_theme));
    // Render before applying, so that a broken rule leaves the previous sheet in force.
    const QString text = Render();
    qApp->setStyleSheet(text);
}

void ApplicationStyleSheet::ReleaseRuleCaches() {
    if (!qApp) return;
    const QString text = qApp->styleSheet();
    if (!text.isEmpty()) qApp->setStyleSheet(text);
}

} // namespace Lumo::PresentationServices
