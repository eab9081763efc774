#include "Controls.Core/Styles/StateEffects.h"

#include "Controls.Core/Styles/ButtonStyleRules.h"
#include "Controls.Core/Styles/RegularButtonStyles.h"
#include "Controls.Core/Styles/RepeatButtonStyles.h"
#include "Controls.Core/Styles/RunButtonStyles.h"
#include "Controls.Core/Styles/TextBoxStyles.h"
#include "Controls.Core/Styles/ToolbarButtonStyles.h"
#include "Controls.Core/SharedStylePalette.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>

#include <exception>

namespace Lumo::Controls::Core {

using PresentationServices::ThemeManager;
namespace StyleClasses = PresentationServices::StyleClasses;

namespace {

// QPushButton's own option set-up is protected; naming it through a class that makes it public gives
// a pointer to QPushButton's member, which any button can be asked through.
struct ButtonAccess : QPushButton {
    using QPushButton::initStyleOption;
};

QColor PaletteColour(const char* key) {
    const ThemeManager* theme = ThemeManager::Current();
    return theme ? theme->Color(QString::fromLatin1(key)) : QColor();
}

bool IsBorderedButton(const QWidget* widget) {
    return StyleClasses::Has(widget, RegularButtonStyles::StyleClass) ||
           StyleClasses::Has(widget, RepeatButtonStyles::StyleClass) ||
           StyleClasses::Has(widget, RunButtonStyles::StyleClass);
}

// Toolbar buttons take the same state effects (focus frame, press scale, disabled opacity) but keep
// the sizes their views give them.
bool IsToolbarButton(const QWidget* widget) {
    return StyleClasses::Has(widget, ToolbarButtonStyles::ToolbarButtonClass) ||
           StyleClasses::Has(widget, DropDownToolbarButtonStyles::DropDownToolbarButtonClass);
}

// A frame of the given width whose outer edge is the rectangle's edge.
void StrokeFrame(QPainter& painter, const QRectF& rect, double width, double radius, const QColor& colour) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const QRectF centreLine = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    if (radius > 0) {
        painter.drawRoundedRect(centreLine, radius - width / 2, radius - width / 2);
    } else {
        painter.drawRect(centreLine);
    }
}

} // namespace

StateEffects::StateEffects(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

StateEffects::~StateEffects() {
    if (qApp) qApp->removeEventFilter(this);
}

bool StateEffects::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish ||
        (type == QEvent::DynamicPropertyChange &&
         static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == StyleClasses::PropertyName)) {
        if (auto* button = qobject_cast<QPushButton*>(watched); button && IsBorderedButton(button)) {
            ApplyClassSize(button);
        }
        return false;
    }
    if (type != QEvent::Paint) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (m_painting.contains(widget)) return false;
    try {
        if (auto* button = qobject_cast<QPushButton*>(widget);
            button && (IsBorderedButton(button) || IsToolbarButton(button))) {
            PaintButton(button);
            return true;
        }
        if (auto* box = qobject_cast<QLineEdit*>(widget);
            box && box->hasFocus() && box->isEnabled() && StyleClasses::Has(box, TextBoxStyles::RegularTextBoxClass) &&
            !StyleClasses::Has(box, TextBoxStyles::ReadOnlyTextBoxClass)) {
            PaintTextBox(box, static_cast<QPaintEvent*>(event));
            return true;
        }
    } catch (const std::exception& e) {
        // Nothing leaves a paint event; the sheet's own look stays.
        m_painting.remove(widget);
        qWarning("A control's state look could not be drawn: %s", e.what());
    }
    return false;
}

void StateEffects::ApplyClassSize(QPushButton* button) {
    static constexpr const char* appliedProperty = "lumoClassSize";
    const QVariant applied = button->property(appliedProperty);
    const bool sized =
        button->minimumSize() != QSize(0, 0) || button->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A size set by the view (one that is not the size this effect set) is the button's own.
    const bool ownSize = sized && (!applied.isValid() || button->minimumSize() != applied.toSize() ||
                                   button->maximumSize() != applied.toSize());
    if (ownSize) return;
    button->setFixedSize(ButtonStyleRules::ClassSize);
    button->setProperty(appliedProperty, ButtonStyleRules::ClassSize);
}

void StateEffects::PaintButton(QPushButton* button) {
    QStyleOptionButton option;
    (button->*(&ButtonAccess::initStyleOption))(&option);
    // The style files the pictures of the parts it caches under the palette's key: one key per look.
    option.palette = SharedStylePalette(option.palette);

    // The device the painter really draws on tells the ratio the button is drawn at (a grab at another scale than the
    // screen's renders through it), so the intermediate picture stays crisp at every scale.
    QPainter painter(button);
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = target ? target->devicePixelRatioF() : button->devicePixelRatioF();

    // The button as the style sheet draws it, with the focus frame thickened to 1.5.
    QImage image((QSizeF(button->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter face(&image);
        button->style()->drawControl(QStyle::CE_PushButton, &option, &face, button);
        if (button->hasFocus() && button->isEnabled()) {
            const bool run = StyleClasses::Has(button, RunButtonStyles::StyleClass);
            const char* stroke =
                (button->isDown() || !run) ? "ControlStrokeColorSecondary" : "ControlStrokeColorDefault";
            StrokeFrame(face, QRectF(button->rect()), FocusFrameWidth, ButtonCornerRadius, PaletteColour(stroke));
        }
    }

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!button->isEnabled()) painter.setOpacity(DisabledOpacity);
    if (button->isDown()) {
        const QPointF centre = QRectF(button->rect()).center();
        painter.translate(centre);
        painter.scale(PressedScale, PressedScale);
        painter.translate(-centre);
    }
    painter.drawImage(QPointF(0, 0), image);
}

void StateEffects::PaintTextBox(QLineEdit* box, QPaintEvent* event) {
    // Let the box paint itself first, then thicken its accent frame.
    m_painting.insert(box);
    QApplication::sendEvent(box, event);
    m_painting.remove(box);
    QPainter painter(box);
    StrokeFrame(painter, QRectF(box->rect()), FocusFrameWidth, 0, PaletteColour("SystemAccentColor"));
}

} // namespace Lumo::Controls::Core
