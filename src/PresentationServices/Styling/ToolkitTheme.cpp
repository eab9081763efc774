/*
 * Lets the theme's focus frame and check box indicator replace Fusion's, and turns theme colours
 * into a QPalette and style rules. drawPrimitive asks the theme at paint time and hands whatever
 * the theme does not answer to Fusion. BuildPalette copies colours already resolved for the
 * current variant, so its palette has to be built again after a switch. Populate resolves no
 * colour itself: it stores keys and deferred brushes.
 */
#include "PresentationServices/Styling/ToolkitTheme.h"

#include "PresentationServices/Styling/ToolkitCheckBox.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>
#include <utility>

namespace Lumo::PresentationServices {

ToolkitStyle::ToolkitStyle(const ThemeManager* theme)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_theme(theme) {}

void ToolkitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    // m_theme becomes null when the manager is destroyed; both theme branches are then skipped and
    // Fusion draws everything.
    if (element == PE_FrameFocusRect && m_theme) {
        // The lookup starts at the widget, so a resource scope on it or on an ancestor can replace
        // the adorner locally. A missing key or an unsuitable value falls through to Fusion's
        // focus rectangle.
        if (auto found = m_theme->TryFindResource(widget, QString::fromLatin1(FocusAdornerKey));
            found && found->canConvert<FocusAdornerTheme>()) {
            const auto adorner = found->value<FocusAdornerTheme>();
            // Positive margins push the frame outside the control: with 2 on every side, a 100 x
            // 20 rectangle at (10, 10) becomes 104 x 24 at (8, 8).
            const QRect outer = option->rect.marginsAdded(adorner.Margin);
            auto frame = [painter](const QRect& r, const QMargins& t, const QColor& color) {
                if (color.alpha() == 0) return;
                if (t.top() > 0) painter->fillRect(QRect(r.left(), r.top(), r.width(), t.top()), color);
                // QRect::bottom() is the last row inside the rectangle, hence the + 1: with top 0,
                // height 10 and thickness 2 it is 9, so the strip covers rows 8 and 9. The right
                // edge works the same way.
                if (t.bottom() > 0) painter->fillRect(QRect(r.left(), r.bottom() - t.bottom() + 1, r.width(), t.bottom()), color);
                if (t.left() > 0) painter->fillRect(QRect(r.left(), r.top(), t.left(), r.height()), color);
                if (t.right() > 0) painter->fillRect(QRect(r.right() - t.right() + 1, r.top(), t.right(), r.height()), color);
            };
            frame(outer, adorner.OuterThickness, adorner.OuterColor);
            // The inner frame starts where the outer one ends, so the two never overlap.
            frame(outer.marginsRemoved(adorner.OuterThickness), adorner.InnerThickness, adorner.InnerColor);
            return;
        }
    }
    if (element == PE_IndicatorCheckBox && m_theme && option && painter &&
        DrawThemedCheckBoxIndicator(*m_theme, *option, *painter, widget)) {
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QPalette ToolkitTheme::BuildPalette(const ThemeManager& theme) {
    auto c = [&theme](const char* key) { return theme.Color(QString::fromLatin1(key)); };
    QPalette p;
    // Writes the Disabled group as well, so the disabled colours at the end must be set after
    // these calls or they would be overwritten.
    auto both = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
        p.setColor(QPalette::Disabled, role, color);
    };
    // Surfaces.
    both(QPalette::Window, c("SolidBackgroundFillColorBase"));
    both(QPalette::Base, c("ControlFillColorDefault"));
    both(QPalette::AlternateBase, c("SystemChromeAltLowColor"));
    both(QPalette::Button, c("ControlFillColorDefault"));
    both(QPalette::ToolTipBase, c("MenuFlyoutPresenterBackground"));
    // Text; the caret of text boxes is drawn in the text colour, so it is the primary text colour.
    both(QPalette::WindowText, c("TextFillColorPrimary"));
    both(QPalette::Text, c("TextFillColorPrimary"));
    both(QPalette::ButtonText, c("TextFillColorPrimary"));
    both(QPalette::ToolTipText, c("TextFillColorPrimary"));
    both(QPalette::BrightText, c("SystemChromeLowColor"));
    both(QPalette::PlaceholderText, c("TextFillColorTertiary"));
    // Selection: the light accent behind, primary text on it.
    both(QPalette::Highlight, c("SystemAccentColorLight2"));
    both(QPalette::HighlightedText, c("TextFillColorPrimary"));
    both(QPalette::Link, c("SystemAccentColor"));
    both(QPalette::LinkVisited, c("SystemAccentColorDark1"));
    // Bevel shades, from light to dark, as Fusion reads them for frames and outlines.
    both(QPalette::Light, c("SystemChromeHighColor"));
    both(QPalette::Midlight, c("ControlFillColorSecondary"));
    both(QPalette::Mid, c("ControlStrokeColorDefault"));
    both(QPalette::Dark, c("ControlStrokeColorSecondary"));
    both(QPalette::Shadow, c("SmokeFillColorDefault"));
    // Disabled controls.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, c("TextFillColorDisabled"));
    }
    p.setColor(QPalette::Disabled, QPalette::Base, c("ControlFillColorDisabled"));
    p.setColor(QPalette::Disabled, QPalette::Button, c("ControlFillColorDisabled"));
    return p;
}

void ToolkitTheme::Populate(StyleCollection& styles) {
    // The calendar date picker's frame width and pressed colours, and the error colour of data
    // validation, under the toolkit's own keys.
    ResourceDictionary& resources = styles.Resources();
    // Add and AddDeferred refuse a key that is already present, so calling Populate twice on one
    // collection throws here.
    resources.Add(QStringLiteral("CalendarDatePickerBorderThemeThickness"), 1.0);
    for (const auto& [key, colorKey] : {std::pair{"CalendarDatePickerBackgroundPressed", "ControlFillColorTertiary"},
                                        std::pair{"CalendarDatePickerBorderBrushPressed", "ControlStrokeColorDefault"},
                                        std::pair{"SystemControlErrorTextForegroundBrush", "SystemFillColorCritical"}}) {
        // The brush carries only the colour key, so one brush serves both variants. The QVariant
        // must hold a shared_ptr to const ThemeBrush, because that is the type
        // ThemeManager::ColorOf asks for.
        resources.AddDeferred(QString::fromLatin1(key), [colorKey = QString::fromLatin1(colorKey)] {
            return QVariant::fromValue(std::shared_ptr<const ThemeBrush>(new ThemeBrush{colorKey}));
        });
    }
    // The border shorthand stands before border-color because in CSS a shorthand also resets the
    // colour and would undo one set earlier.
    styles.Add(StyleRule{QStringLiteral("QMenu"),
                         {{QStringLiteral("background-color"), DynamicResource{QStringLiteral("MenuFlyoutPresenterBackground"), {}}},
                          {QStringLiteral("border"), QStringLiteral("1px solid")},
                          {QStringLiteral("border-color"), DynamicResource{QStringLiteral("MenuFlyoutPresenterBorderBrush"), {}}}}});
    styles.Add(StyleRule{QStringLiteral("QComboBox QAbstractItemView"),
                         {{QStringLiteral("background-color"), DynamicResource{QStringLiteral("ComboBoxDropDownBackground"), {}}},
                          {QStringLiteral("border"), QStringLiteral("1px solid")},
                          {QStringLiteral("border-color"), DynamicResource{QStringLiteral("ComboBoxDropDownBorderBrush"), {}}}}});
}

} // namespace Lumo::PresentationServices
