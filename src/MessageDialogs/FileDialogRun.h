#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QFileDialog;

namespace Lumo::MessageDialogs {

// Shows a prepared file dialog with its window's modality through the event loop (no nested exec)
// and answers the chosen local path; none when cancelled, when the dialog went away meanwhile or when
// the choice is not a local file. Takes the dialog over and deletes it.
QCoro::Task<std::optional<QString>> RunFileDialogAsync(QFileDialog* dialog);

} // namespace Lumo::MessageDialogs
