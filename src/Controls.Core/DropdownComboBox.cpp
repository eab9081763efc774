#include "Controls.Core/DropdownComboBox.h"

#include "Controls.Core/ChevronIcon.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPainter>
#include <QPainterPath>

namespace Lumo::Controls::Core {

DropdownComboBox::DropdownComboBox(QWidget* parent) : QComboBox(parent) {
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("DropdownComboBox"));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
}

void DropdownComboBox::SetDropDownOpen(bool open) {
    if (open == m_open) return;
    m_open = open;
    setProperty("dropdownopen", open);
    PresentationServices::StyleClasses::Repolish(this);
    update();
}

DropdownComboBox::Frame DropdownComboBox::CurrentFrame() const {
    if (!isEnabled()) return {m_disabledBackground, m_disabledBorder, 1.0};
    const bool plain = PresentationServices::StyleClasses::Has(this, NonSearchableClass);
    // The plain drop-down hands the focus to its text box while open; the open and held states keep
    // the accent so the frame never drops to its rest look during the hand-over.
    if ((plain && PresentationServices::StyleClasses::Has(this, AccentHoldClass)) || (plain && m_open) || hasFocus())
        return {m_focusBackground, m_focusBorder, 1.5};
    if (underMouse()) return {m_hoverBackground, m_hoverBorder, 1.0};
    return {m_background, m_border, 1.0};
}

DropdownComboBox::StyleGeometry DropdownComboBox::CurrentStyleGeometry() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QStyle* s = style();
    StyleGeometry geometry;
    geometry.Around = s->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(0, 0), this);
    geometry.AroundLarge = s->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(400, 100), this);
    geometry.EditField = s->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    geometry.LayoutItem = s->subElementRect(QStyle::SE_ComboBoxLayoutItem, &option, this);
    geometry.PopupHint = s->styleHint(QStyle::SH_ComboBox_Popup, &option, this);
    return geometry;
}

bool DropdownComboBox::event(QEvent* event) {
    const bool handled = QComboBox::event(event);
    if (event->type() == QEvent::Polish) m_styleGeometry = CurrentStyleGeometry();
    return handled;
}

void DropdownComboBox::changeEvent(QEvent* event) {
    // The toolkit colours the combo box's own list window on every palette change, building and
    // polishing a throw-away menu each time to learn the colours; that window is never shown here (the
    // owner shows its own pop-up), and a theme switch brings several palette changes to every field.
    if (event->type() == QEvent::PaletteChange) {
        if (QLineEdit* edit = lineEdit()) edit->setPalette(palette());
        QWidget::changeEvent(event);
        return;
    }
    // On a style change the combo box sets up its list window and delegate again and works out its
    // size, edit field and margins anew, which costs more than anything else in a theme switch. A
    // switch only recolours: when the new style gives the same geometry and the same kind of list,
    // the face is only laid out and painted again.
    if (event->type() == QEvent::StyleChange) {
        const StyleGeometry now = CurrentStyleGeometry();
        const bool same = m_styleGeometry && *m_styleGeometry == now;
        m_styleGeometry = now;
        if (same) {
            QWidget::changeEvent(event);
            return;
        }
    }
    QComboBox::changeEvent(event);
}

void DropdownComboBox::showPopup() { emit OpenRequested(); }
void DropdownComboBox::hidePopup() { emit CloseRequested(); }

void DropdownComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Frame frame = CurrentFrame();
    const double t = frame.Thickness;
    const QRectF r = QRectF(rect()).adjusted(t / 2, t / 2, -t / 2, -t / 2);
    painter.setPen(QPen(frame.Border, t));
    painter.setBrush(frame.Background);
    painter.drawRoundedRect(r, m_cornerRadius, m_cornerRadius);

    // The chevron: 12 by 6 in the 28-wide right-hand column, turned over while the list is open.
    const QRectF box(0, 0, 12, 6);
    painter.translate(QPointF(width() - 14.0, height() / 2.0));
    painter.rotate(GlyphAngle());
    ChevronIcon::PaintUniform(painter, ChevronIcon::DownGeometry(), box.translated(-box.center()),
                              isEnabled() ? m_glyphColor : m_disabledGlyphColor);
}

} // namespace Lumo::Controls::Core
