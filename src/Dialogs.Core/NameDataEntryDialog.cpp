#include "Dialogs.Core/NameDataEntryDialog.h"

#include "DialogServices/ThemedIcon.h"
#include "Dialogs.Core/IconResources.h"
#include "PresentationServices/AutomationId.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Lumo::Dialogs::Core {

using PresentationServices::StyleClasses::Add;
using PresentationServices::SetAutomationId;

NameDataEntryDialog::NameDataEntryDialog(QWidget* parent) : DialogWindow(parent) {
    SetAutomationId(this, QStringLiteral("NameDataEntryDialogWindow"));
    setWindowTitle(Title);
    PresentationServices::ThemeManager::SetResourceScope(this, IconResources::Create());

    const auto [root, grid] = BuildContentArea(QMargins(15, 15, 15, 15), true);

    m_textBox = new QLineEdit(root);
    SetAutomationId(m_textBox, QStringLiteral("PART_TextBox"));
    Add(m_textBox, QStringLiteral("regularTextBox"));
    m_textBox->setFixedWidth(TextBoxWidth);
    grid->addWidget(m_textBox);

    grid->addSpacing(10);
    auto* buttons = new QWidget(root);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), buttons);
    SetAutomationId(m_cancelButton, QStringLiteral("CancelButton"));
    Add(m_cancelButton, QStringLiteral("regularButton"));
    SetCancelButton(m_cancelButton);
    m_submitButton = new QPushButton(QStringLiteral("Save"), buttons);
    SetAutomationId(m_submitButton, QStringLiteral("SaveButton"));
    Add(m_submitButton, QStringLiteral("regularButton"));
    m_submitButton->setDefault(true);
    m_submitButton->setEnabled(false);
    row->addSpacing(10);
    row->addWidget(m_cancelButton);
    row->addSpacing(10);
    row->addWidget(m_submitButton);
    grid->addWidget(buttons);

    // Typing updates Text at once; Save is enabled only while Text is not empty (before trimming).
    connect(m_textBox, &QLineEdit::textChanged, this, [this](const QString& text) { SetText(text); });
    connect(m_submitButton, &QPushButton::clicked, this, [this] { Submit(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { CancelEntry(); });

    setTabOrder(m_textBox, m_cancelButton);
    setTabOrder(m_cancelButton, m_submitButton);
    DialogServices::ThemedIcon::SetGeometry(this, IconResources::EditIconGeometry);
}

void NameDataEntryDialog::SetText(const QString& text) {
    if (text == m_text && m_textBox->text() == text) return;
    m_text = text;
    if (m_textBox->text() != text) m_textBox->setText(text);
    m_submitButton->setEnabled(!m_text.isEmpty());
    emit TextChanged(m_text);
}

void NameDataEntryDialog::showEvent(QShowEvent* event) {
    DialogWindow::showEvent(event);
    if (event->spontaneous()) return;
    // The text box takes the focus as soon as it is in the window, with the caret after the
    // initial name.
    m_textBox->setFocus(Qt::OtherFocusReason);
    // QDialog hands the focus on with a Tab reason once shown, which selects the whole text; the
    // caret goes after the last character when the window has loaded, after that.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_text.isEmpty()) return;
            m_textBox->deselect();
            m_textBox->setCursorPosition(static_cast<int>(m_textBox->text().size()));
        },
        Qt::QueuedConnection);
}

void NameDataEntryDialog::Submit() {
    m_submitted = true;
    SetText(m_text.trimmed());
    accept();
}

void NameDataEntryDialog::CancelEntry() {
    SetText(QString());
    reject();
}

void NameDataEntryDialog::done(int result) {
    // Closing by any means but Save (Cancel, Escape, the title-bar button) leaves no name.
    if (!m_submitted) SetText(QString());
    DialogWindow::done(result);
}

} // namespace Lumo::Dialogs::Core
