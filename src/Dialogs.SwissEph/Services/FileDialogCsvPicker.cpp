/*
 * Builds one QFileDialog for each request, sets it up for opening or saving, and hands it to
 * RunFileDialogAsync, whose result becomes the answer. Both pickers keep no state between calls.
 */
#include "Dialogs.SwissEph/Services/FileDialogCsvPicker.h"

#include "MessageDialogs/FileDialogRun.h"

#include <QFileDialog>
#include <QStringList>

namespace Lumo::Dialogs::SwissEph::Services {

// The two-argument form of arg fills both places in one pass, so a "%2" inside the filter's name
// stays as it is.
QString FileDialogCsvPicker::FilterText(const Interfaces::FileTypeFilter& filter) {
    return QStringLiteral("%1 (%2)").arg(filter.Name, filter.Pattern);
}

QCoro::Task<std::optional<QString>>
FileDialogCsvPicker::PickFileToOpenAsync(QWidget* owner, QString title, QList<Interfaces::FileTypeFilter> filters) {
    // On the heap because the picker suspends while the user chooses; a stack object inside a
    // plain function would be gone by then.
    auto* dialog = new QFileDialog(owner, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Accepts just one file that exists, while the save picker's AnyFile also allows a name not
    // yet on disk.
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList texts;
    for (const auto& filter : filters) texts << FilterText(filter);
    dialog->setNameFilters(texts);
    co_return co_await Lumo::MessageDialogs::RunFileDialogAsync(dialog);
}

QCoro::Task<std::optional<QString>> FileDialogCsvPicker::PickFileToSaveAsync(QWidget* owner, QString title,
                                                                             QString suggestedFileName,
                                                                             QString defaultExtension,
                                                                             Interfaces::FileTypeFilter filter) {
    auto* dialog = new QFileDialog(owner, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(FilterText(filter));
    // Qt adds this suffix when the typed name has none: with "csv", "places" becomes "places.csv".
    dialog->setDefaultSuffix(defaultExtension);
    dialog->selectFile(suggestedFileName);
    co_return co_await Lumo::MessageDialogs::RunFileDialogAsync(dialog);
}

} // namespace Lumo::Dialogs::SwissEph::Services
