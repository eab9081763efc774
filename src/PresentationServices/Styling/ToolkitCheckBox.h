#pragma once
// The toolkit's check box indicator drawn from the theme's check-box resources: the box's fill and
// border and the glyph's colour are the brushes "CheckBox<Part><CheckState><Interaction>"
// (CheckBackgroundFill, CheckBackgroundStroke, CheckGlyphForeground; Unchecked, Checked,
// Indeterminate; rest, PointerOver, Pressed, Disabled). Style files may add a focused look
// ("CheckBoxCheckBackgroundFillFocused", "CheckBoxCheckBackgroundStrokeFocused",
// "CheckBoxFocusStrokeThickness") and the width of the tick ("CheckBoxCheckGlyphCheckedWidth").
class QPainter;
class QStyleOption;
class QWidget;

namespace Lumo::PresentationServices {

class ThemeManager;

// Draws the indicator and returns true; false (nothing drawn) when the theme has no check-box brushes.
bool DrawThemedCheckBoxIndicator(const ThemeManager& theme, const QStyleOption& option, QPainter& painter,
                                 const QWidget* widget);

} // namespace Lumo::PresentationServices
