#pragma once
// The light and dark theme switch: a toggle that shows the moon while off and the sun while on,
// in a small rounded outline 36 by 23. The host binds the checked state to its theme flag (the main
// window: checked = dark). Carries the style class "themeSwitch".
#include <QAbstractButton>

namespace Lumo::Controls::Core {

class ThemeSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ThemeSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {36, 23}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

} // namespace Lumo::Controls::Core
