#pragma once
// The line edit's standard context menu with some of its edits taken over by the box, so that Paste,
// Cut and Delete chosen from the menu follow the same rules as their keys (the number boxes filter a
// paste; the masked boxes keep their mask). The entries taken over are named "edit-paste",
// "edit-cut" and "edit-delete".
#include <functional>

class QContextMenuEvent;
class QLineEdit;

namespace Lumo::Controls::Core::Utilities {

struct ContextMenuEdits {
    std::function<void()> Paste;
    std::function<void()> Cut;    // none: the line edit's own
    std::function<void()> Delete; // none: the line edit's own
};

void ShowTextBoxContextMenu(QLineEdit& box, const QContextMenuEvent& event, const ContextMenuEdits& edits);

} // namespace Lumo::Controls::Core::Utilities
