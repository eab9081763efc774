#pragma once
// Puts the application's look in force: the Fusion-based toolkit style, the application font, the
// QPalette of the variant in force and one application style sheet rendered from the theme manager's
// style list. On every variant switch the palette and the sheet are rendered again and applied once,
// which recolours every open window without reopening it.
#include <QObject>
#include <QString>

#include <functional>

class QStyle;

namespace Lumo::PresentationServices {

class ThemeManager;

class ApplicationStyleSheet : public QObject {
    Q_OBJECT
public:
    // Font size used when the resources name none.
    static constexpr int DefaultFontPixelSize = 12;
    static inline const QString ContentFontSizeKey = QStringLiteral("ControlContentThemeFontSize");

    // A style that draws some controls over the toolkit style; it takes the toolkit style over.
    using StyleOverToolkit = std::function<QStyle*(QStyle* toolkitStyle)>;

    // Installs the toolkit style and applies everything at once.
    explicit ApplicationStyleSheet(ThemeManager& theme, QObject* parent = nullptr);
    // The same, with the toolkit style lying under a style of the control library's own.
    ApplicationStyleSheet(ThemeManager& theme, const StyleOverToolkit& overToolkit, QObject* parent = nullptr);
    // Takes the application style sheet away again.
    ~ApplicationStyleSheet() override;

    // Renders and applies palette, font and sheet for the variant in force.
    void Apply();
    // The sheet's text for the variant in force.
    QString Render() const;

    // Empties the toolkit's caches of worked-out rules by putting the sheet in force again: the widgets
    // still open are polished anew and look as before. The toolkit files rules for parts it never
    // styles itself (the pop-up frame of a combo box, the line edit of a spin box, scroll-area
    // viewports) under the widget's address and never drops them when the widget goes; a window full
    // of such parts leaves tens of kilobytes behind, scattered over the heap. Costs a polish of every
    // open widget, so it belongs where few are open. Nothing without an application sheet.
    static void ReleaseRuleCaches();

private:
    // Takes the application sheet away, with no widget told of the plain style in between, so that
    // the next sheet is worked out once per widget.
    static void TakeSheetAway();

    ThemeManager& m_theme;
};

} // namespace Lumo::PresentationServices
