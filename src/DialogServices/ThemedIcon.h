#pragma once
// Title-bar icons drawn from a geometry resource: a window names the geometry's key and its icon is
// drawn in the theme's secondary text colour (IconHelper), again whenever the window opens and
// whenever the theme variant changes while it is open.
//
// Kept on the window: the key ("themedIconGeometry"), the padding factor ("themedIconPaddingFactor",
// the fraction of the icon's side left free around the geometry, 0.1 unless set) and whether the
// window's open and close are watched ("themedIconIsWired", set on the first key and never cleared).
#include <QString>

class QWidget;

namespace Lumo::DialogServices {

class ThemedIcon {
public:
    ThemedIcon() = delete;

    static constexpr double DefaultPaddingFactor = 0.1;

    static QString GetGeometry(const QWidget* window);
    // Applies the icon at once; the first time also starts watching the window's opening and closing.
    static void SetGeometry(QWidget* window, const QString& key);
    static double GetPaddingFactor(const QWidget* window);
    // Applies the icon at once.
    static void SetPaddingFactor(QWidget* window, double paddingFactor);
    static bool GetIsWired(const QWidget* window);

    // Redraws the window's icon now. Without a key the icon stays as it is; a key that resolves to
    // nothing removes the icon.
    static void ApplyIcon(QWidget* window);
};

} // namespace Lumo::DialogServices
