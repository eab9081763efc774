#pragma once

namespace Lumo::Dialogs::SwissEph::Services {

// The answer of the ambiguous-time dialog.
enum class AmbiguousTimeDialogResponse {
    Cancel = 0,  // no choice; the save stops
    Earlier = 1, // the first occurrence, before the clocks were set back
    Later = 2,   // the second occurrence, after the clocks were set back
};

} // namespace Lumo::Dialogs::SwissEph::Services
