#pragma once
// The modal "Enter Name" dialog: the user types the name of a new preset or a new name for an
// existing one. The caller sets Text to the initial name, shows the dialog and reads Text after it
// has closed: a non-empty text is the name (trimmed), the empty text means the user cancelled.
#include "DialogServices/DialogWindow.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace Lumo::Dialogs::Core {

class NameDataEntryDialog final : public DialogServices::DialogWindow {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("Enter Name");
    static constexpr int TextBoxWidth = 300;

    explicit NameDataEntryDialog(QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    void SetText(const QString& text);
    bool IsSubmitted() const { return m_submitted; }

    // The named parts.
    QLineEdit* TextBox() const { return m_textBox; }
    QPushButton* SubmitButton() const { return m_submitButton; }
    QPushButton* Cancel() const { return m_cancelButton; }

signals:
    void TextChanged(const QString& text);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Submit();
    void CancelEntry();

    QString m_text;
    bool m_submitted = false;
    QLineEdit* m_textBox = nullptr;
    QPushButton* m_submitButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace Lumo::Dialogs::Core
