#pragma once
// The one message-box window of the application: a title, an icon chosen by the kind, a wrapped text
// and a right-aligned row of answer buttons. It ends with one MessageDialogResponse. Only
// ShowMessageDialogService creates it.
#include "DialogServices/DialogWindow.h"
#include "MessageDialogs/MessageDialogResponse.h"
#include "MessageDialogs/MessageDialogType.h"

#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Lumo::MessageDialogs {

class MessageDialog final : public DialogServices::DialogWindow {
    Q_OBJECT
public:
    static inline const QString AutomationId = QStringLiteral("MessageDialog");
    static constexpr int MessageWidth = 280;
    static constexpr int IconSide = 48;

    // A kind outside Error..YesNoCancel is an ArgumentOutOfRangeException naming "type".
    MessageDialog(const QString& title, const QString& message, MessageDialogType type, QWidget* parent = nullptr);

    QString DialogTitle() const { return m_dialogTitle; }
    void SetDialogTitle(const QString& title);
    QString Message() const { return m_message; }
    void SetMessage(const QString& message);
    MessageDialogType Type() const { return m_type; }
    // What the dialog ends with: the kind's answer for a close without a button until a button is
    // clicked.
    MessageDialogResponse Response() const { return m_response; }

    // The named parts.
    QWidget* ErrorImage() const { return m_errorImage; }
    QWidget* InformationImage() const { return m_informationImage; }
    QWidget* QuestionImage() const { return m_questionImage; }
    QWidget* ButtonsStackPanel() const { return m_buttonsPanel; }
    QLabel* MessageText() const { return m_messageText; }

    // The answer for a close without a button, per kind.
    static MessageDialogResponse ClosedResponse(MessageDialogType type);
    // The window-icon geometry key per kind.
    static QString WindowIconGeometry(MessageDialogType type);

private:
    void BuildView();
    QPushButton* AddButton(const QString& caption, MessageDialogResponse response, bool isDefault, bool isCancel);

    MessageDialogType m_type;
    QString m_dialogTitle;
    QString m_message;
    MessageDialogResponse m_response = MessageDialogResponse::Ok;
    QWidget* m_errorImage = nullptr;
    QWidget* m_informationImage = nullptr;
    QWidget* m_questionImage = nullptr;
    QLabel* m_messageText = nullptr;
    QWidget* m_buttonsPanel = nullptr;
    QHBoxLayout* m_buttonsLayout = nullptr;
};

} // namespace Lumo::MessageDialogs
