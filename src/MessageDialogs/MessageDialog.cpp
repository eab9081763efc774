/*
 * Builds a message box whose icon, window icon, buttons and closing answer all follow from one
 * kind value. The constructor checks the kind, has the view built with its three icons hidden and
 * its button row empty, then reveals one icon and adds the buttons of that kind. A clicked button
 * stores its own response and accepts the dialog; a close without a click leaves the response that
 * was preset from the kind. Whoever shows the dialog reads that response once the window has
 * ended.
 */
#include "MessageDialogs/MessageDialog.h"

#include "Common/Exceptions.h"
#include "DialogServices/ThemedIcon.h"
#include "DialogServices/ThemedPathIcon.h"
#include "MessageDialogs/IconResources.h"
#include "PresentationServices/AutomationId.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace Lumo::MessageDialogs {

using DialogServices::ThemedIcon;
using DialogServices::ThemedPathIcon;
using PresentationServices::StyleClasses::Add;
using PresentationServices::SetAutomationId;

// A YesNo box has no Cancel button, so closing it counts as No, while YesNoCancel gives Cancel.
// Being static, the method can still answer from the kind alone when the dialog object has already
// been destroyed.
MessageDialogResponse MessageDialog::ClosedResponse(MessageDialogType type) {
    switch (type) {
    case MessageDialogType::Error:
    case MessageDialogType::Ok:
        return MessageDialogResponse::Ok;
    case MessageDialogType::OkCancel:
        return MessageDialogResponse::Cancel;
    case MessageDialogType::YesNo:
        return MessageDialogResponse::No;
    case MessageDialogType::YesNoCancel:
        return MessageDialogResponse::Cancel;
    }
    // Reached only by a value outside the enumeration. The constructor refuses such values, but a
    // direct caller of this static method gets Ok.
    return MessageDialogResponse::Ok;
}

// Pairs kinds with icons just as the constructor's switch does, so a change to one belongs in the
// other too.
QString MessageDialog::WindowIconGeometry(MessageDialogType type) {
    switch (type) {
    case MessageDialogType::Error:
        return IconResources::ErrorDialogGeometry;
    case MessageDialogType::Ok:
    case MessageDialogType::OkCancel:
        return IconResources::InformationDialogGeometry;
    case MessageDialogType::YesNo:
    case MessageDialogType::YesNoCancel:
        return IconResources::QuestionDialogGeometry;
    }
    return {};
}

MessageDialog::MessageDialog(const QString& title, const QString& message, MessageDialogType type, QWidget* parent)
    : DialogWindow(parent), m_type(type) {
    // An enum class can still carry any int through a cast, so the range is checked by number: 4
    // is YesNoCancel, the last kind, and -1 or 5 throws. A new kind needs this bound raised as
    // well as a case in each switch.
    const int value = static_cast<int>(type);
    if (value < 0 || value > 4) {
        throw ArgumentOutOfRangeException(
            "No message dialog type was provided when instantiating a new message dialog.", "type",
            ArgumentOutOfRangeException::Value{std::to_string(value)});
    }
    // Must run before the setters and the switch below, which use the label, the icons and the
    // button row; those pointers are null until the view exists.
    BuildView();

    SetDialogTitle(title);
    SetMessage(message);

    switch (type) {
    case MessageDialogType::Error:
        m_errorImage->setVisible(true);
        // A lone button takes both the default and the cancel role.
        AddButton(QStringLiteral("Ok"), MessageDialogResponse::Ok, true, true);
        break;
    case MessageDialogType::Ok:
        m_informationImage->setVisible(true);
        AddButton(QStringLiteral("Ok"), MessageDialogResponse::Ok, true, true);
        break;
    case MessageDialogType::OkCancel:
        m_informationImage->setVisible(true);
        AddButton(QStringLiteral("Ok"), MessageDialogResponse::Ok, true, false);
        AddButton(QStringLiteral("Cancel"), MessageDialogResponse::Cancel, false, true);
        break;
    case MessageDialogType::YesNo:
        m_questionImage->setVisible(true);
        AddButton(QStringLiteral("Yes"), MessageDialogResponse::Yes, true, false);
        AddButton(QStringLiteral("No"), MessageDialogResponse::No, false, true);
        break;
    case MessageDialogType::YesNoCancel:
        m_questionImage->setVisible(true);
        AddButton(QStringLiteral("Yes"), MessageDialogResponse::Yes, true, false);
        AddButton(QStringLiteral("No"), MessageDialogResponse::No, false, false);
        // Here the cancel role belongs to Cancel, so No has neither role, in line with
        // ClosedResponse giving Cancel for this kind.
        AddButton(QStringLiteral("Cancel"), MessageDialogResponse::Cancel, false, true);
        break;
    }

    // Passes a resource key, not a path; BuildView has by now put the dictionary that holds it in
    // the window's scope.
    ThemedIcon::SetGeometry(this, WindowIconGeometry(type));
    // Replaces the field's initial Ok, so an unanswered YesNo box reports No.
    m_response = ClosedResponse(type);
}

void MessageDialog::BuildView() {
    SetAutomationId(this, AutomationId);
    // The dialog's own copy of the icon dictionary, found before the application's resources.
    PresentationServices::ThemeManager::SetResourceScope(this, IconResources::Create());
    SetBackgroundKey(QStringLiteral("SolidBackgroundFillColorTertiary"));

    const auto [root, grid] = BuildContentArea(QMargins(15, 15, 15, 15), true);

    // Row 0: the icon and the text, side by side, at least 100 high.
    auto* content = new QWidget(root);
    content->setMinimumHeight(100);
    auto* contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // Icons start hidden, and a hidden widget takes no room in a box layout, so whichever one is
    // revealed sits at the left edge.
    auto makeIcon = [content, contentLayout](const QString& name, const QString& geometry) {
        auto* icon = new ThemedPathIcon(geometry, QStringLiteral("SystemChromeGrayColor"), content);
        SetAutomationId(icon, name);
        icon->setFixedSize(IconSide, IconSide);
        icon->setVisible(false);
        contentLayout->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignVCenter);
        return icon;
    };
    m_errorImage = makeIcon(QStringLiteral("ErrorImage"), IconResources::ErrorDialogGeometry);
    m_informationImage = makeIcon(QStringLiteral("InformationImage"), IconResources::InformationDialogGeometry);
    m_questionImage = makeIcon(QStringLiteral("QuestionImage"), IconResources::QuestionDialogGeometry);

    m_messageText = new QLabel(content);
    SetAutomationId(m_messageText, QStringLiteral("MessageText"));
    m_messageText->setWordWrap(true);
    // Shows markup in a message literally; QLabel's default would detect and render it as rich
    // text.
    m_messageText->setTextFormat(Qt::PlainText);
    // With the width fixed, word wrap makes a long message grow downwards instead of widening the
    // window.
    m_messageText->setFixedWidth(MessageWidth);
    m_messageText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = m_messageText->font();
    font.setPixelSize(14);
    m_messageText->setFont(font);
    // The layout's own spacing is 0, so this is the one gap between icon and text, whichever icon
    // is visible.
    contentLayout->addSpacing(15);
    contentLayout->addWidget(m_messageText, 0, Qt::AlignLeft | Qt::AlignVCenter);
    contentLayout->addStretch(1);
    grid->addWidget(content, 1);

    // Row 1: the answer buttons, right-aligned, 20 below the text.
    grid->addSpacing(20);
    m_buttonsPanel = new QWidget(root);
    SetAutomationId(m_buttonsPanel, QStringLiteral("ButtonsPanel"));
    m_buttonsLayout = new QHBoxLayout(m_buttonsPanel);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonsLayout->setSpacing(0);
    // The leading stretch absorbs spare width and keeps the buttons added after it at the right.
    m_buttonsLayout->addStretch(1);
    grid->addWidget(m_buttonsPanel, 0);
}

void MessageDialog::SetDialogTitle(const QString& title) {
    m_dialogTitle = title;
    setWindowTitle(title);
}

void MessageDialog::SetMessage(const QString& message) {
    m_message = message;
    m_messageText->setText(message);
}

// Appends to the row, so the order of calls is the order on screen from left to right.
QPushButton* MessageDialog::AddButton(const QString& caption, MessageDialogResponse response, bool isDefault,
                                      bool isCancel) {
    auto* button = new QPushButton(caption, m_buttonsPanel);
    button->setDefault(isDefault);
    if (isCancel) SetCancelButton(button);
    // The id is derived from the caption, "Yes" giving "YesButton", so rewording a caption also
    // changes the name that tests find the button by.
    SetAutomationId(button, caption + QStringLiteral("Button"));
    Add(button, QStringLiteral("regularButton"));
    // The response is stored before accept(), so it is in place when the code waiting for the
    // dialog resumes and reads it.
    connect(button, &QPushButton::clicked, this, [this, response] {
        m_response = response;
        accept();
    });
    m_buttonsLayout->addSpacing(10);
    m_buttonsLayout->addWidget(button);
    return button;
}

} // namespace Lumo::MessageDialogs
