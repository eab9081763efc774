#pragma once
// The windows a window owns, in the order they became owned. The close coordinator asks them in that
// order before their owner closes, so the order must not follow stacking: bringing an owned window to
// the front does not move it in the list.
//
// An owned window is a top-level widget whose parent is the owner (it stays above the owner, closes
// and is destroyed with it). It leaves its owner's list when it is closed (hidden) or destroyed. UI
// thread only.
#include <QWidget>

#include <vector>

namespace Lumo::Controls::Charts {

class OwnedWindows {
public:
    OwnedWindows() = delete;

    // Makes the window a modeless top-level window owned by the owner, enters it at the end of the
    // owner's list and shows it. Refused when the owner is missing (ArgumentNullException), has been
    // closed or is not shown (InvalidOperationException), or when the window is missing or is the owner
    // itself (ArgumentException); the window is then left as it was.
    static void ShowOwned(QWidget* window, QWidget* owner);

    // The owner's open owned windows in the order they became owned through ShowOwned, followed by
    // open top-level windows that were parented to the owner by other means, in parenting order.
    static std::vector<QWidget*> Of(const QWidget* owner);

    // Closes the owner's windows as part of the owner's own close, which asked about their unsaved
    // changes before: each window that may hold some is marked close-confirmed first, so it does not
    // take the close for the user's and ask again (Qt tells no close reason).
    static void CloseWithOwner(const QWidget* owner);
};

} // namespace Lumo::Controls::Charts
