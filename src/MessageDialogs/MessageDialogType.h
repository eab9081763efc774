#pragma once

namespace Lumo::MessageDialogs {

// The kind of a message box: its icon and its answer buttons.
enum class MessageDialogType { Error = 0, Ok = 1, OkCancel = 2, YesNo = 3, YesNoCancel = 4 };

} // namespace Lumo::MessageDialogs
