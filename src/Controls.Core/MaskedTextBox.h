#pragma once
// A text box that always shows a fixed mask: "0" marks a position that takes one decimal digit, any
// other mask character is a separator shown as it is. Empty positions show the prompt character "_".
// Qt's own input mask drops the blanks from text() and shifts text on deletion, which the date and
// time boxes cannot use, so this small layer keeps the whole mask in the line edit's text instead.
//
// Setting the text re-reads it through the mask (a prompt character or a space empties its position;
// separators in the given text are taken where the mask has them and may be left out); setting no
// text shows the empty mask. Caret movement, selection and copy are the line edit's; typed text that
// the mask refuses is dropped; Cut blanks the positions it copies; any other edit of the line edit
// that would break the mask (a context-menu paste, a drop) is undone.
#include <QLineEdit>
#include <QString>

namespace Lumo::Controls::Core {

class MaskedTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedTextBox(QString mask, QWidget* parent = nullptr);

    const QString& Mask() const { return m_mask; }
    static constexpr QChar PromptChar = u'_';

    // The whole mask with the digits entered so far.
    QString Text() const { return QLineEdit::text(); }
    void SetText(const QString& text);
    // The mask with every position empty.
    const QString& EmptyMaskText() const { return m_emptyMask; }
    // The mask read from a text, as SetText shows it.
    QString ReadThroughMask(const QString& text) const;

    int SelectionStart() const;
    int SelectionEnd() const;
    int CaretIndex() const { return cursorPosition(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A paste asked for by the context menu; the mask itself takes none.
    virtual void PasteRequested() {}
    // Copies the selection to the clipboard and blanks its positions.
    void CutSelection();
    // Blanks the selected positions.
    void DeleteSelection();

private:
    bool FitsMask(const QString& text) const;
    void OnTextEdited(const QString& text);

    QString m_mask;
    QString m_emptyMask;
    QString m_lastGood;
};

} // namespace Lumo::Controls::Core
