#pragma once
// The light and dark theme switch: a toggle that shows the moon while off and the sun while on,
// in a small rounded outline 36 by 23. The host binds the checked state to its theme flag (the main
// window: checked = dark). Carries the style class "themeSwitch".
#include <QAbstractButton>
#include <QPainterPath>

namespace Lumo::Controls::Core {

class ThemeSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ThemeSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {36, 23}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The two icons in a 163.84 box: the moon, a full disc, and the sun, a smaller disc with 16 rays.
    static const QPainterPath& MoonGeometry();
    static const QPainterPath& SunGeometry();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

} // namespace Lumo::Controls::Core
