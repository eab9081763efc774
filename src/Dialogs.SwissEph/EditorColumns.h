#pragma once
// The cells of the editor grids: how each row property is shown, opened for editing and read back.
#include "Dialogs.SwissEph/EditorRowsModel.h"
#include "Dialogs.SwissEph/ViewModels/ObservableGeoItem.h"
#include "Dialogs.SwissEph/ViewModels/ObservableLocation.h"
#include "Dialogs.SwissEph/ViewModels/ObservableNatalRecord.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace Lumo::Dialogs::SwissEph::EditorColumns {

// A number in its shortest round-trip form in the user's culture ("40.7128", "40,7128").
QString FormatNumber(double value);
// A number written in the user's culture; none for anything else.
std::optional<double> ParseNumber(const QString& text);
// The date in the date display pattern with the culture's date separator.
QString FormatDisplayDate(const QDate& date);

std::vector<EditorColumn<ViewModels::ObservableLocation>> LocationColumns();
std::vector<EditorColumn<ViewModels::ObservableNatalRecord>> NatalRecordColumns();

} // namespace Lumo::Dialogs::SwissEph::EditorColumns
