/*
 * Lets the user choose a colour with alpha by dragging in a saturation/value field, moving hue and
 * opacity sliders or typing hex text, either inline or in a popup under a button. Edits inside the
 * view funnel through ChangeByUser, which stores the colour, redraws the parts through ShowColor
 * and then emits ColorChanged. Colours set from code take SetColor, which refreshes the same parts
 * but emits nothing. The popup view reports edits to its button, which keeps its own copy of the
 * colour and passes the signal on.
 */
#include "Controls.Charts.Windows/ColorView.h"

#include "Controls.Charts.ViewModels/ColorHex.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace Lumo::Controls::Charts::Windows {

namespace {

// Called during painting and never cached, so a changed theme colour appears at the next repaint.
// With no current theme the fallback is used too.
QColor ThemeColor(const QWidget* widget, const QString& key, const QColor& fallback) {
    if (auto* theme = PresentationServices::ThemeManager::Current()) {
        try {
            return theme->Color(widget, key);
        } catch (const std::exception&) {
            // A palette without the key keeps the fallback.
        }
    }
    return fallback;
}

// Paints a colour over a checkerboard, so that a translucent colour shows as such.
void PaintSwatch(QPainter& painter, const QRectF& rect, const QColor& color, const QColor& border, qreal radius) {
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.save();
    // The clip rounds the corners and cuts off cells that overhang the rectangle. It has to be
    // lifted by restore before the border is drawn, or the outer half of the stroke would be lost.
    painter.setClipPath(shape);
    const int cell = 6;
    for (int y = 0; y * cell < rect.height(); ++y)
        for (int x = 0; x * cell < rect.width(); ++x)
            painter.fillRect(QRectF(rect.left() + x * cell, rect.top() + y * cell, cell, cell),
                             (x + y) % 2 ? QColor(0xCC, 0xCC, 0xCC) : QColor(0xFF, 0xFF, 0xFF));
    painter.fillRect(rect, color);
    painter.restore();
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

// Holds no colour of its own but reads the view's at paint time, so the view must call update on
// it after each change.
class Swatch final : public QWidget {
public:
    explicit Swatch(ColorView* view) : QWidget(view), m_view(view) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the one-pixel border on pixel centres, which keeps its
        // straight edges sharp.
        PaintSwatch(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_view->Color(),
                    ThemeColor(this, QStringLiteral("ControlStrokeColorDefault"), Qt::gray), 4);
    }

private:
    ColorView* m_view;
};

} // namespace

// --- the saturation / value field -------------------------------------------------------------------------

SaturationValueField::SaturationValueField(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 100);
    setCursor(Qt::CrossCursor);
}

// Does not emit Picked, so ShowColor can call it without starting another edit.
void SaturationValueField::SetHsv(int hue, int saturation, int value) {
    m_hue = hue;
    m_saturation = saturation;
    m_value = value;
    update();
}

void SaturationValueField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // One pixel smaller because drawRect with a one-pixel pen covers an extra column and row. The
    // remaining span equals the divisors in PickAt.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    QLinearGradient across(area.topLeft(), area.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsv(m_hue, 255, 255));
    painter.fillRect(area, across);
    // White to pure hue runs left to right, then transparent to black is laid over it from top to
    // bottom. The top right corner is therefore the full hue and the bottom edge is black.
    QLinearGradient down(area.topLeft(), area.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(area, down);
    painter.setPen(ThemeColor(this, QStringLiteral("ControlStrokeColorDefault"), Qt::gray));
    painter.drawRect(area);
    // Inverse of PickAt, with value growing upwards: 255 lies on the top edge and 0 on the bottom.
    const QPointF mark(area.left() + area.width() * m_saturation / 255.0, area.top() + area.height() * (255 - m_value) / 255.0);
    painter.setRenderHint(QPainter::Antialiasing);
    // A black ring around a white one keeps the mark visible on both light and dark parts.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(mark, 5, 5);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(mark, 4, 4);
}

void SaturationValueField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PickAt(event->position().toPoint());
}

void SaturationValueField::mouseMoveEvent(QMouseEvent* event) {
    // A move event reports no single button, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton) PickAt(event->position().toPoint());
}

void SaturationValueField::PickAt(const QPoint& position) {
    // At least 1, so that a very small widget does not divide by zero.
    const int w = std::max(1, width() - 1);
    const int h = std::max(1, height() - 1);
    // Drags can continue outside the widget, hence the clamp. At width 161, x = 80 gives 80 * 255
    // / 160 = 127, and x = -20 gives 0.
    const int s = std::clamp(position.x() * 255 / w, 0, 255);
    const int v = std::clamp(255 - position.y() * 255 / h, 0, 255);
    m_saturation = s;
    m_value = v;
    update();
    emit Picked(s, v);
}

// --- the colour view ----------------------------------------------------------------------------------------

ColorView::ColorView(QWidget* parent)
    : QWidget(parent), m_field(new SaturationValueField(this)), m_hue(new QSlider(Qt::Horizontal, this)),
      m_alpha(new QSlider(Qt::Horizontal, this)), m_hex(new QLineEdit(this)), m_swatch(new Swatch(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(6);
    layout->addWidget(m_field, 0, 0, 1, 2);
    auto* hueLabel = new QLabel(QStringLiteral("Hue"), this);
    auto* alphaLabel = new QLabel(QStringLiteral("Opacity"), this);
    layout->addWidget(hueLabel, 1, 0);
    layout->addWidget(m_hue, 1, 1);
    layout->addWidget(alphaLabel, 2, 0);
    layout->addWidget(m_alpha, 2, 1);
    auto* textRow = new QHBoxLayout();
    textRow->setSpacing(8);
    textRow->addWidget(m_swatch);
    textRow->addWidget(m_hex, 1);
    layout->addLayout(textRow, 3, 0, 1, 2);
    // Ranges must be set before ShowColor runs, because a slider's default maximum of 99 would cut
    // an opaque alpha of 255. Hue stops at 359 since 360 is the same as 0.
    m_hue->setRange(0, 359);
    m_alpha->setRange(0, 255);
    // Room for a hash and eight digits, alpha first: #80FF0000 is red at alpha 128.
    m_hex->setMaxLength(9);
    setFixedWidth(220);

    // Hue comes from the slider, not from the colour, because a grey may have no hue to give.
    connect(m_field, &SaturationValueField::Picked, this, [this](int s, int v) {
        ChangeByUser(QColor::fromHsv(m_hue->value(), s, v, m_color.alpha()));
    });
    connect(m_hue, &QSlider::valueChanged, this, [this](int hue) {
        if (m_showing) return;
        // Remembered before the change, so the slider stays where the user put it even if the
        // resulting colour has no hue.
        m_hueMemory = hue;
        ChangeByUser(QColor::fromHsv(hue, m_field->Saturation(), m_field->Value(), m_color.alpha()));
    });
    connect(m_alpha, &QSlider::valueChanged, this, [this](int alpha) {
        if (m_showing) return;
        QColor next = m_color;
        next.setAlpha(alpha);
        ChangeByUser(next);
    });
    connect(m_hex, &QLineEdit::editingFinished, this, [this] { CommitText(); });
    // The text box is named after the view, for tests and accessibility tools.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        m_hex->setObjectName(name + QStringLiteral("HexTextBox"));
        m_hex->setAccessibleName(m_hex->objectName());
    });
    ShowColor();
}

QString ColorView::TextOf(const QColor& color) {
    return ViewModels::ArgbHexOf(color);
}

void ColorView::SetColor(const QColor& color) {
    if (!color.isValid() || color == m_color) return;
    m_color = color;
    ShowColor();
}

// The new colour is stored and shown before the signal goes out, so a listener that reads the view
// back sees it. Invalid or equal colours emit nothing.
void ColorView::ChangeByUser(const QColor& color) {
    if (!color.isValid() || color == m_color) return;
    m_color = color;
    ShowColor();
    emit ColorChanged(m_color);
}

void ColorView::CommitText() {
    const QColor parsed = QColor::fromString(m_hex->text().trimmed());
    if (parsed.isValid()) {
        ChangeByUser(parsed);
    }
    // Unreadable text keeps the colour; either way the field shows the colour's text.
    m_hex->setText(TextOf(m_color));
}

void ColorView::ShowColor() {
    // setValue fires valueChanged, and the flag makes the slider handlers ignore it. Otherwise,
    // showing a blue would move hue to 240 and the handler would mix it with the field's old
    // saturation and value, replacing the colour just set.
    m_showing = true;
    const int hue = m_color.hsvHue();
    // Greys report a hue of -1. Keeping the last real hue stops the slider and field from jumping
    // to red when saturation reaches zero.
    if (hue >= 0) m_hueMemory = hue;
    m_hue->setValue(m_hueMemory);
    m_alpha->setValue(m_color.alpha());
    m_field->SetHsv(m_hueMemory, m_color.hsvSaturation(), m_color.value());
    // Text being typed is not overwritten while the box has focus; CommitText rewrites it when
    // editing ends.
    if (!m_hex->hasFocus()) m_hex->setText(TextOf(m_color));
    m_swatch->update();
    m_showing = false;
}

// --- the picker button ----------------------------------------------------------------------------------

ColorPickerButton::ColorPickerButton(QWidget* parent) : QPushButton(parent) {
    setFixedSize(56, 28);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] { OpenPopup(); });
}

void ColorPickerButton::SetColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    // The view exists only after the first opening. Its SetColor is silent, so this does not come
    // back as a ColorChanged.
    if (m_view) m_view->SetColor(color);
    update();
}

ColorView* ColorPickerButton::OpenView() const { return m_popup && m_popup->isVisible() ? m_view.data() : nullptr; }

void ColorPickerButton::OpenPopup() {
    // Built on first use and then kept, with the button as owner. Object names are taken at that
    // moment: a button named Fill gives FillView, whose text box becomes FillViewHexTextBox.
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(objectName() + QStringLiteral("Popup"));
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(10, 10, 10, 10);
        m_view = new ColorView(m_popup);
        m_view->setObjectName(objectName() + QStringLiteral("View"));
        layout->addWidget(m_view);
        connect(m_view, &ColorView::ColorChanged, this, [this](const QColor& color) {
            // Stored directly, since the view already shows this colour.
            m_color = color;
            update();
            emit ColorChanged(color);
        });
    }
    // Brings the view in line with the button at each opening, including a colour set before the
    // popup existed.
    m_view->SetColor(m_color);
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height() + 2)));
    m_popup->show();
}

void ColorPickerButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintSwatch(painter, QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5), m_color,
                ThemeColor(this, QStringLiteral("ControlStrokeColorDefault"), Qt::gray), 3);
}

} // namespace Lumo::Controls::Charts::Windows
