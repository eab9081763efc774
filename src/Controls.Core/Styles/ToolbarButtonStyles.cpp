#include "Controls.Core/Styles/ToolbarButtonStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;
namespace Selectors = PresentationServices::Selectors;

namespace {

// The face of a square toolbar button in its states; `button` is the selector of the button.
void AddFaceRules(PresentationServices::StyleCollection& styles, const QString& button) {
    styles.Add(StyleRule{button,
                         {Literal(QStringLiteral("padding"), QStringLiteral("2px 3px 2px 3px")),
                          Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlFillColorDefault")),
                          Literal(QStringLiteral("border"), QStringLiteral("1px solid")),
                          Dynamic(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorDefault")),
                          Literal(QStringLiteral("border-radius"), QStringLiteral("5px")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorPrimary"))}});
    const QString states[] = {button + QStringLiteral(":hover"), button + QStringLiteral(":focus")};
    for (const QString& state : states)
        styles.Add(StyleRule{state,
                             {Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlFillColorSecondary")),
                              Dynamic(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorSecondary"))}});
    styles.Add(StyleRule{button + QStringLiteral(":pressed"),
                         {Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlFillColorTertiary")),
                          Dynamic(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorSecondary"))}});
    styles.Add(StyleRule{button + QStringLiteral(":disabled"),
                         {Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlFillColorDisabled")),
                          Dynamic(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorDisabled")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorDisabled"))}});
}

} // namespace

void ToolbarButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString button = Selectors::WithClass(QStringLiteral("QPushButton"), ToolbarButtonClass);
    AddFaceRules(styles, button);
    styles.Add(StyleRule{button, {Literal(QStringLiteral("min-width"), QStringLiteral("0px"))}});
}

void DropDownToolbarButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString button = Selectors::WithClass(QStringLiteral("QPushButton"), DropDownToolbarButtonClass);
    AddFaceRules(styles, button);
    // The glyph keeps the left part of the 42-wide face; the chevron stands 4 from the right edge.
    styles.Add(StyleRule{button,
                         {Literal(QStringLiteral("min-width"), QStringLiteral("0px")),
                          Literal(QStringLiteral("text-align"), QStringLiteral("left")),
                          Literal(QStringLiteral("padding-left"), QStringLiteral("5px"))}});
    styles.Add(StyleRule{button + QStringLiteral("::menu-indicator"),
                         {Literal(QStringLiteral("subcontrol-origin"), QStringLiteral("padding")),
                          Literal(QStringLiteral("subcontrol-position"), QStringLiteral("center right")),
                          Literal(QStringLiteral("right"), QStringLiteral("4px")),
                          Literal(QStringLiteral("width"), QStringLiteral("8px")),
                          Literal(QStringLiteral("height"), QStringLiteral("8px"))}});
}

void MenuItemStyles::Populate(PresentationServices::StyleCollection& styles) {
    styles.Add(StyleRule{QStringLiteral("QMenuBar"),
                         {Dynamic(QStringLiteral("background-color"), QStringLiteral("SolidBackgroundFillColorBase")),
                          Literal(QStringLiteral("border"), QStringLiteral("none")),
                          Literal(QStringLiteral("spacing"), QStringLiteral("0px"))}});
    // The main menu's items: no highlight under the pointer or while open; the open menu shows itself.
    styles.Add(StyleRule{QStringLiteral("QMenuBar::item"),
                         {Literal(QStringLiteral("background-color"), QStringLiteral("transparent")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorPrimary")),
                          Literal(QStringLiteral("padding"), QStringLiteral("0px 12px 0px 3px"))}});
    styles.Add(StyleRule{QStringLiteral("QMenuBar::item:selected, QMenuBar::item:pressed"),
                         {Literal(QStringLiteral("background-color"), QStringLiteral("transparent")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorPrimary"))}});
    styles.Add(StyleRule{QStringLiteral("QMenuBar::item:disabled"),
                         {Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorDisabled"))}});
    // Entries of menus, sub-menus and drop-down menus.
    styles.Add(StyleRule{QStringLiteral("QMenu"), {Literal(QStringLiteral("padding"), QStringLiteral("4px"))}});
    styles.Add(StyleRule{QStringLiteral("QMenu::item"),
                         {Literal(QStringLiteral("background-color"), QStringLiteral("transparent")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorPrimary")),
                          Literal(QStringLiteral("padding"), QStringLiteral("5px 24px 5px 10px")),
                          Literal(QStringLiteral("border-radius"), QStringLiteral("4px"))}});
    styles.Add(StyleRule{QStringLiteral("QMenu::item:selected"),
                         {Dynamic(QStringLiteral("background-color"), QStringLiteral("SubtleFillColorSecondary")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorPrimary"))}});
    styles.Add(StyleRule{QStringLiteral("QMenu::item:disabled"),
                         {Literal(QStringLiteral("background-color"), QStringLiteral("transparent")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorDisabled"))}});
    styles.Add(
        StyleRule{QStringLiteral("QMenu::icon"), {Literal(QStringLiteral("padding-left"), QStringLiteral("8px"))}});
    styles.Add(StyleRule{QStringLiteral("QMenu::separator"),
                         {Literal(QStringLiteral("height"), QStringLiteral("1px")),
                          Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlStrokeColorDefault")),
                          Literal(QStringLiteral("margin"), QStringLiteral("4px 8px"))}});
}

} // namespace Lumo::Controls::Core
