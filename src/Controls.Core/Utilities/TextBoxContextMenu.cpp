/*
 * Opens the line edit's own standard menu with some entries rerouted to the caller's edits. Each
 * entry is named in any case, but loses its built-in action only when an edit is supplied for it.
 */
#include "Controls.Core/Utilities/TextBoxContextMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace Lumo::Controls::Core::Utilities {

namespace {
// Qt names none of the menu's entries; they are found by their (translated) texts and named here.
void TakeOver(QMenu& menu, const QString& text, const char* name, const std::function<void()>& edit) {
    for (QAction* action : menu.actions()) {
        // Matches by prefix, since Qt may append the shortcut after the label, as in "&Paste"
        // followed by a tab and "Ctrl+V".
        if (action->isSeparator() || !action->text().startsWith(text)) continue;
        action->setObjectName(QString::fromLatin1(name));
        if (!edit) return;
        // Without this the line edit's own edit would run as well as the caller's.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &menu, [edit] { edit(); });
        return;
    }
}
} // namespace

void ShowTextBoxContextMenu(QLineEdit& box, const QContextMenuEvent& event, const ContextMenuEdits& edits) {
    QPointer<QMenu> menu = box.createStandardContextMenu();
    if (!menu) return;
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    TakeOver(*menu, QLineEdit::tr("&Paste"), "edit-paste", edits.Paste);
    TakeOver(*menu, QLineEdit::tr("Cu&t"), "edit-cut", edits.Cut);
    TakeOver(*menu, QLineEdit::tr("Delete"), "edit-delete", edits.Delete);
    menu->popup(event.globalPos());
}

} // namespace Lumo::Controls::Core::Utilities
