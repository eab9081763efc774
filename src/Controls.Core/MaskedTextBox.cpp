#include "Controls.Core/MaskedTextBox.h"

#include "Controls.Core/MaskedSegmentEditing.h"
#include "Controls.Core/Utilities/TextBoxContextMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace Lumo::Controls::Core {

namespace {
bool IsDigitPosition(QChar maskChar) { return maskChar == u'0'; }
} // namespace

MaskedTextBox::MaskedTextBox(QString mask, QWidget* parent) : QLineEdit(parent), m_mask(std::move(mask)) {
    m_emptyMask = m_mask;
    for (QChar& c : m_emptyMask) {
        if (IsDigitPosition(c)) c = PromptChar;
    }
    setDragEnabled(false);
    setAcceptDrops(false);
    QLineEdit::setText(m_emptyMask);
    m_lastGood = m_emptyMask;
    connect(this, &QLineEdit::textEdited, this, &MaskedTextBox::OnTextEdited);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (FitsMask(text)) m_lastGood = text;
    });
}

QString MaskedTextBox::ReadThroughMask(const QString& text) const {
    QString result = m_emptyMask;
    const std::u32string input = text.toStdU32String();
    size_t next = 0;
    for (int i = 0; i < m_mask.size(); ++i) {
        if (!IsDigitPosition(m_mask[i])) {
            // A separator of the given text is taken where the mask has it; it may also be missing.
            if (next < input.size() && input[next] == m_mask[i].unicode()) ++next;
            continue;
        }
        if (next >= input.size()) break;
        const char32_t c = input[next++];
        if (auto digit = MaskedSegmentEditing::ToAsciiDigit(c)) result[i] = *digit;
        // A prompt character, a space or anything the position refuses leaves it empty.
    }
    return result;
}

void MaskedTextBox::SetText(const QString& text) {
    QLineEdit::setText(text.isEmpty() ? m_emptyMask : ReadThroughMask(text));
}

int MaskedTextBox::SelectionStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int MaskedTextBox::SelectionEnd() const {
    return hasSelectedText() ? selectionEnd() : cursorPosition();
}

bool MaskedTextBox::FitsMask(const QString& text) const {
    if (text.size() != m_mask.size()) return false;
    for (int i = 0; i < m_mask.size(); ++i) {
        if (IsDigitPosition(m_mask[i])) {
            if (!MaskedSegmentEditing::IsEditable(text[i])) return false;
        } else if (text[i] != m_mask[i]) {
            return false;
        }
    }
    return true;
}

void MaskedTextBox::OnTextEdited(const QString& text) {
    if (FitsMask(text)) return;
    // An edit of the line edit itself that broke the mask: put the last masked text back.
    const int caret = std::min(cursorPosition(), static_cast<int>(m_lastGood.size()));
    QLineEdit::setText(m_lastGood);
    setCursorPosition(caret);
}

void MaskedTextBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cut)) {
        CutSelection();
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString typed = event->text();
    if (!typed.isEmpty() && typed[0].isPrint() && !(event->modifiers() & commandModifiers)) {
        // Typed text reaches here only when it could not be placed: the mask refuses it.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskedTextBox::CutSelection() {
    // Cut copies the selection and blanks its positions; the text keeps its mask.
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return;
    QGuiApplication::clipboard()->setText(selectedText());
    DeleteSelection();
}

void MaskedTextBox::DeleteSelection() {
    if (!hasSelectedText()) return;
    QString text = Text();
    const int from = SelectionStart();
    MaskedSegmentEditing::BlankEditablePositions(text, from, SelectionEnd());
    QLineEdit::setText(text);
    setCursorPosition(from);
}

void MaskedTextBox::contextMenuEvent(QContextMenuEvent* event) {
    Utilities::ShowTextBoxContextMenu(*this, *event,
                                      {[this] { PasteRequested(); }, [this] { CutSelection(); },
                                       [this] { DeleteSelection(); }});
    event->accept();
}

void MaskedTextBox::focusInEvent(QFocusEvent* event) {
    // Qt's line edit selects everything when tabbed into; the box leaves selection to its owner.
    Q_UNUSED(event);
    QFocusEvent neutral(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&neutral);
}

void MaskedTextBox::inputMethodEvent(QInputMethodEvent* event) {
    // Composed text the box did not take is refused; the mask stays as it is.
    event->accept();
}

} // namespace Lumo::Controls::Core
