#include "PresentationServices/Styling/ApplicationStyleSheet.h"

#include "PresentationServices/Styling/ApplicationFont.h"
#include "PresentationServices/Styling/StyleCollection.h"
#include "PresentationServices/Styling/ToolkitTheme.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QApplication>

#include <cmath>
#include <exception>

namespace Lumo::PresentationServices {

namespace {

// Holds back the style-change events the toolkit sends to every widget while it is in force.
class StyleChangeHold final : public QObject {
public:
    StyleChangeHold() { qApp->installEventFilter(this); }
    ~StyleChangeHold() override { qApp->removeEventFilter(this); }
    StyleChangeHold(const StyleChangeHold&) = delete;
    StyleChangeHold& operator=(const StyleChangeHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::StyleChange && watched->isWidgetType();
    }
};

} // namespace

ApplicationStyleSheet::ApplicationStyleSheet(ThemeManager& theme, QObject* parent)
    : ApplicationStyleSheet(theme, StyleOverToolkit(), parent) {}

ApplicationStyleSheet::ApplicationStyleSheet(ThemeManager& theme, const StyleOverToolkit& overToolkit, QObject* parent)
    : QObject(parent), m_theme(theme) {
    QStyle* style = new ToolkitStyle(&m_theme);
    if (overToolkit) style = overToolkit(style);
    QApplication::setStyle(style);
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
    // Render the sheet and build the palette before applying either, so that a broken rule or a
    // missing colour leaves the previous look in force.
    const QString text = Render();
    const QPalette palette = ToolkitTheme::BuildPalette(m_theme);
    TakeSheetAway();
    ApplicationFont::Apply(pixelSize);
    QApplication::setPalette(palette);
    qApp->setStyleSheet(text);
}

void ApplicationStyleSheet::ReleaseRuleCaches() {
    if (!qApp) return;
    const QString text = qApp->styleSheet();
    if (text.isEmpty()) return;
    TakeSheetAway();
    qApp->setStyleSheet(text);
}

void ApplicationStyleSheet::TakeSheetAway() {
    if (qApp->styleSheet().isEmpty()) return;
    // A new sheet over the one in force makes the toolkit polish every widget again once for itself
    // and once more for each of its ancestors (ten times on average with three chart windows open).
    // Taking the sheet away before the next one is put in force installs a fresh style-sheet style,
    // which works out every widget's rules exactly once (the plain style in between costs little: it
    // reads no rules). Every widget hears of the new style once the next sheet is in force; the plain
    // style in between is never shown, so the widgets need not work out their looks for it.
    StyleChangeHold hold;
    qApp->setStyleSheet(QString());
}

} // namespace Lumo::PresentationServices
