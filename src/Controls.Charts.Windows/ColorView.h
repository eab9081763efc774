#pragma once
// A compact colour editor: a saturation / value field, a hue slider, an opacity slider and the
// colour's text ("#AARRGGBB"), beside a swatch of the colour. The user's edits are reported through
// ColorChanged; SetColor (the bound value) reports nothing. A text that does not read as a colour
// keeps the colour and shows its text again.
//
// ColorPickerButton is a swatch button that opens a ColorView in a pop-up.
#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QLineEdit;
class QSlider;

namespace Lumo::Controls::Charts::Windows {

class SaturationValueField;

class ColorView final : public QWidget {
    Q_OBJECT
public:
    explicit ColorView(QWidget* parent = nullptr);

    const QColor& Color() const { return m_color; }
    // Shows the colour; emits nothing.
    void SetColor(const QColor& color);

    // The colour's text field (named after the view plus "HexTextBox").
    QLineEdit* HexTextBox() const { return m_hex; }
    QSlider* HueSlider() const { return m_hue; }
    QSlider* AlphaSlider() const { return m_alpha; }
    SaturationValueField* Field() const { return m_field; }

    // "#AARRGGBB" in upper case.
    static QString TextOf(const QColor& color);

    // Takes the text field's colour as the user's choice, as Enter and leaving the field do; text
    // that is no colour keeps the colour. Either way the field then shows the colour's text.
    void CommitText();

signals:
    void ColorChanged(const QColor& color);

private:
    void ChangeByUser(const QColor& color);
    void ShowColor();

    QColor m_color = QColor(0x80, 0x80, 0x80);
    int m_hueMemory = 0; // the hue of a grey keeps the slider where it was
    SaturationValueField* m_field;
    QSlider* m_hue;
    QSlider* m_alpha;
    QLineEdit* m_hex;
    QWidget* m_swatch;
    bool m_showing = false;
};

// The saturation (left to right) and value (bottom to top) field of one hue.
class SaturationValueField final : public QWidget {
    Q_OBJECT
public:
    explicit SaturationValueField(QWidget* parent = nullptr);
    void SetHsv(int hue, int saturation, int value);
    int Saturation() const { return m_saturation; }
    int Value() const { return m_value; }
    QSize sizeHint() const override { return {180, 110}; }

signals:
    void Picked(int saturation, int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PickAt(const QPoint& position);

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;
};

class ColorPickerButton final : public QPushButton {
    Q_OBJECT
public:
    explicit ColorPickerButton(QWidget* parent = nullptr);

    const QColor& Color() const { return m_color; }
    void SetColor(const QColor& color);
    // The pop-up while it is open; null otherwise.
    ColorView* OpenView() const;

signals:
    void ColorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenPopup();

    QColor m_color;
    QPointer<QFrame> m_popup;
    QPointer<ColorView> m_view;
};

} // namespace Lumo::Controls::Charts::Windows
