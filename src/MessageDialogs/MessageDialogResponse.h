#pragma once

namespace Lumo::MessageDialogs {

// The answer a message box ends with.
enum class MessageDialogResponse { Ok = 0, Cancel = 1, Yes = 2, No = 3 };

} // namespace Lumo::MessageDialogs
