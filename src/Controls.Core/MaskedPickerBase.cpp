/*
 * Assembles the parts of a masked picker and turns focus, mouse and key events into calls to the
 * derived class's CommitText and OpenPopup. A derived constructor calls BuildParts first; the
 * pop-up is made by the first PopupPart call. One event filter on the picker and its parts drives
 * select-all and Alt+Down and hands events on to the framed picker. Exceptions from commits and
 * from opening the pop-up are caught and logged in the handlers, because Qt's event delivery
 * cannot carry them.
 */
#include "Controls.Core/MaskedPickerBase.h"

#include "Common/UiThread.h"
#include "Controls.Core/ChevronIcon.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <exception>

namespace Lumo::Controls::Core {

PickerDropDownButton::PickerDropDownButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(MaskedPickerBase::DropDownButtonName);
    // Clicking the button leaves the focus in the text part, so opening the pop-up does not in
    // itself trigger the commit on focus loss.
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_glyphColor = palette().color(QPalette::ButtonText);
    m_turn.setDuration(150);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toDouble();
        update();
    });
}

void PickerDropDownButton::SetGlyphColor(const QColor& color) {
    m_glyphColor = color;
    update();
}

void PickerDropDownButton::SetOpen(bool open) {
    const double target = open ? 180.0 : 0.0;
    // A turn still running would go on overwriting m_angle, so it is stopped before either branch.
    // A hidden button takes the final angle at once.
    m_turn.stop();
    if (!isVisible()) {
        m_angle = target;
        update();
        return;
    }
    // Starts from the angle now shown, so a reversal does not jump: closing half way through
    // opening runs from 90 back to 0.
    m_turn.setStartValue(m_angle);
    m_turn.setEndValue(target);
    m_turn.start();
}

void PickerDropDownButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The two factors multiply: a disabled button draws at 0.85 * 0.7 = 0.595.
    painter.setOpacity(GlyphOpacity * (isEnabled() ? 1.0 : DisabledOpacity));
    // 12.5 by 6.25, centred, lifted by 1.75; turned about its own centre.
    const QRectF box(0, 0, 12.5, 6.25);
    // In a button 22 high the centre lies at (22 - 1.75) / 2 = 10.125, which leaves 7 above the
    // chevron and 8.75 below.
    const QPointF centre(width() / 2.0, (height() - 1.75) / 2.0);
    painter.translate(centre);
    painter.rotate(m_angle);
    ChevronIcon::PaintUniform(painter, ChevronIcon::DownGeometry(), box.translated(-box.center()), m_glyphColor);
}

MaskedPickerBase::MaskedPickerBase(QWidget* parent) : FramedPicker(parent, true) { setFixedHeight(24); }

MaskedPickerBase::~MaskedPickerBase() {
    // The parts go in ~QWidget, after this destructor: stop hearing them (and the focus moving off
    // them) first.
    removeEventFilter(this);
    for (QWidget* part : findChildren<QWidget*>()) part->removeEventFilter(this);
    if (m_popup) m_popup->disconnect(this);
    if (m_textPart) {
        // CommitText is pure virtual at this level and the derived class is already gone, so a
        // LostFocus during teardown must not reach the connected lambda.
        m_textPart->disconnect(this);
        m_textPart->removeEventFilter(this);
    }
    if (m_button) m_button->disconnect(this);
}

void MaskedPickerBase::BuildParts(MaskedSegmentTextBox* textPart, std::function<QWidget*()> createPopupContent) {
    auto* layout = new QHBoxLayout(this);
    // The text part keeps a margin of the frame's resting width, so a thicker focus frame does not
    // move the text.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_textPart = textPart;
    m_textPart->setParent(this);
    m_textPart->setObjectName(TextPartName);
    m_textPart->setFrame(false);
    m_textPart->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_textPart->setMinimumHeight(0);
    m_textPart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_textPart->installEventFilter(this);
    layout->addWidget(m_textPart, 1);
    m_button = new PickerDropDownButton(this);
    layout->addWidget(m_button);
    // Only stored here; PopupPart calls it when the pop-up is first needed.
    m_createPopupContent = std::move(createPopupContent);
    connect(m_textPart, &MaskedSegmentTextBox::LostFocus, this, [this] {
        try {
            CommitText();
        } catch (const std::exception& e) {
            qWarning("A picker could not commit its text: %s", e.what());
        }
    });
    connect(m_button, &QAbstractButton::clicked, this, &MaskedPickerBase::OnDropDownButtonClick);
    // Comes last so that the search for children finds both parts. The text part already has this
    // filter, but Qt keeps one installation per filter object, so its events are still heard once.
    WatchFocusOf(this);
}

// Returns null until BuildParts has supplied the content function; afterwards the same pop-up is
// returned each time.
Popup* MaskedPickerBase::PopupPart() {
    if (m_popup || !m_createPopupContent) return m_popup;
    // m_popup is still null while the content function runs, so that function must not call
    // PopupPart, which would start over without end.
    m_popup = Popup::ForDropDown(this, PopupName, m_button, m_createPopupContent());
    connect(m_popup, &Popup::Opened, this, [this] {
        setProperty(DropDownOpenProperty, true);
        m_button->SetOpen(true);
        OnPopupOpened();
    });
    connect(m_popup, &Popup::Closed, this, [this] {
        setProperty(DropDownOpenProperty, false);
        m_button->SetOpen(false);
        OnPopupClosed();
    });
    WatchFocusOf(m_popup);
    // Take the look in force now, so that the parts read as they would have had they been made with
    // the picker.
    m_popup->ensurePolished();
    return m_popup;
}

void MaskedPickerBase::WatchFocusOf(QWidget* widget) {
    widget->installEventFilter(this);
    // findChildren searches the whole subtree, so nested widgets are covered as well as direct
    // children.
    for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(this);
}

void MaskedPickerBase::SetIsLocked(bool locked) {
    m_isLocked = locked;
    setEnabled(!locked);
}

void MaskedPickerBase::ClosePopup() {
    if (m_popup) m_popup->Close();
}

void MaskedPickerBase::OnDropDownButtonClick() {
    try {
        if (IsDropDownOpen()) ClosePopup();
        else OpenPopup();
    } catch (const std::exception& e) {
        qWarning("A picker's pop-up could not be opened: %s", e.what());
    }
}

// The work runs later, when the text part may be gone or the focus elsewhere. The QPointer covers
// the first case and the hasFocus test the second.
void MaskedPickerBase::SelectAllDeferred() {
    QPointer<MaskedSegmentTextBox> part = m_textPart;
    UiThread::Post(
        [part] {
            if (part && part->hasFocus()) part->selectAll();
        },
        DispatcherPriority::Background);
}

bool MaskedPickerBase::IsFocusWithin() const {
    // Walks up from the focused widget. parentWidget() crosses window borders, so focus in a
    // separate window parented to the picker or to one of its parts counts too.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == this) return true;
    }
    return false;
}

void MaskedPickerBase::keyPressEvent(QKeyEvent* event) {
    try {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Commits first so that the command sees the new value. If the commit throws, the
            // command is skipped.
            CommitText();
            if (m_enterCommand && m_enterCommand->CanExecute()) {
                m_enterCommand->Execute();
                event->accept();
                return;
            }
        } else if (key == Qt::Key_Escape && IsDropDownOpen()) {
            ClosePopup();
            event->accept();
            return;
        }
    } catch (const std::exception& e) {
        qWarning("A key in a picker could not be handled: %s", e.what());
    }
    // Enter without a command that can run, Escape with the pop-up closed and all other keys go on
    // to the parent widget, so a surrounding dialog can still act on them.
    event->ignore();
}

bool MaskedPickerBase::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Widgets added after the first WatchFocusOf pass get the filter here, otherwise focus
        // moving inside them would go unheard.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            WatchFocusOf(child);
        break;
    default:
        break;
    }
    if (watched == m_textPart) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pointerDown = true;
            break;
        case QEvent::MouseButtonRelease:
            m_pointerDown = false;
            if (m_selectOnRelease) {
                m_selectOnRelease = false;
                SelectAllDeferred();
            }
            break;
        case QEvent::FocusIn:
            // Focus that only comes back (the window is active again, the box's menu closed) keeps
            // the caret and selection the user left.
            if (m_textPart->Focus().Returns(*static_cast<QFocusEvent*>(event))) break;
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason || m_pointerDown) {
                // The press that brought the focus goes on to place the caret, which would undo a
                // selection made now, so select-all waits for the release. Focus from the keyboard
                // or from code has no such press and selects through the posted call.
                m_selectOnRelease = true;
            } else {
                SelectAllDeferred();
            }
            break;
        case QEvent::KeyPress: {
            // Alt+Down opens the pop-up whatever else took the key.
            auto* key = static_cast<QKeyEvent*>(event);
            // Tests the Alt bit alone, so further modifiers held with it do not matter. Returning
            // true keeps the key from the text box even when opening fails.
            if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
                try {
                    OpenPopup();
                } catch (const std::exception& e) {
                    qWarning("A picker's pop-up could not be opened: %s", e.what());
                }
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    // The cases above leave by break rather than return, so the framed picker's own filter still
    // sees those events.
    return FramedPicker::eventFilter(watched, event);
}

} // namespace Lumo::Controls::Core
