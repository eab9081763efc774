/*
 * Builds the column lists that tell EditorRowsModel how to show a row property, open it for
 * editing and write the text back. Small factories make the name and number columns shared by both
 * grids, while the date, time and location name columns are put together in place. A Write either
 * hands a value to the row and returns nothing, or returns an error text and leaves the row
 * untouched. Numbers pass through FormatNumber and ParseNumber, which both use the default locale
 * and so understand each other.
 */
#include "Dialogs.SwissEph/EditorColumns.h"

#include "Controls.Core/DataGridDateBox.h"
#include "Controls.Core/DateTimeText.h"
#include "Library/Localization.h"

#include <QDateTime>
#include <QLocale>

namespace Lumo::Dialogs::SwissEph::EditorColumns {

using ViewModels::ObservableGeoItem;
using ViewModels::ObservableLocation;
using ViewModels::ObservableNatalRecord;

// The shortest form reads back as the same double, so number cells can use this one text both for
// display and for editing.
QString FormatNumber(double value) {
    // The culture's decimal sign, but no thousands grouping: heights read 1772, not 1,772.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

// Blanks around the number are ignored, and an empty text gives none rather than 0. Grouping signs
// are accepted although FormatNumber writes none: "1,772" reads as 1772 in US English.
std::optional<double> ParseNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

QString FormatDisplayDate(const QDate& date) {
    // The culture's separator is the first character of its short date pattern that is no letter.
    QChar separator = QLatin1Char('/');
    for (const QChar c : QLocale().dateFormat(QLocale::ShortFormat))
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    // The slashes in the pattern stand for the separator: with a short format of "dd.MM.yy", a
    // pattern "MM/dd/yyyy" becomes "MM.dd.yyyy".
    QString pattern = QString::fromStdString(Library::Localization::DatePattern());
    pattern.replace(QLatin1Char('/'), separator);
    return Controls::Core::DateTimeText::FormatDate(date, pattern);
}

namespace {

QString NotANumber(const QString& text) {
    return QStringLiteral("'") + text + QStringLiteral("' is not a number.");
}

// Leaves Display and Write empty for the caller to fill. The model calls both without checking, so
// a column must not reach it without them; EditText and Indicators may stay empty.
template <class TRow>
EditorColumn<TRow> TextColumn(QString header, double star, int minWidth, QString editorName) {
    EditorColumn<TRow> column;
    column.Header = std::move(header);
    column.Star = star;
    column.MinWidth = minWidth;
    column.EditorName = std::move(editorName);
    return column;
}

template <class TRow>
EditorColumn<TRow> NameColumn(QString editorName) {
    auto column = TextColumn<TRow>(QStringLiteral("Name"), 2, 180, std::move(editorName));
    column.Display = [](const TRow& row) { return QString::fromStdString(row.Name()); };
    // Any text is a valid name here, the empty one included, so this cell never gets a validation
    // error.
    column.Write = [](TRow& row, const QString& text) -> std::optional<QString> {
        row.SetName(text.toStdString());
        return std::nullopt;
    };
    return column;
}

// A number column; the row refuses values outside its range by itself.
template <class TRow>
EditorColumn<TRow> NumberColumn(QString header, int minWidth, QString editorName, double (ObservableGeoItem::*get)() const,
                                void (ObservableGeoItem::*set)(double)) {
    auto column = TextColumn<TRow>(std::move(header), 1, minWidth, std::move(editorName));
    column.Display = [get](const TRow& row) { return FormatNumber((row.*get)()); };
    // Only text that is no number gives an error. When the row refuses a number, the edit still
    // counts as converted, and the model's change signal makes the cell show the value the row
    // kept.
    column.Write = [set](TRow& row, const QString& text) -> std::optional<QString> {
        const std::optional<double> value = ParseNumber(text);
        if (!value) return NotANumber(text);
        (row.*set)(*value);
        return std::nullopt;
    };
    return column;
}

// The prefix keeps editor names apart between the grids: "Location" gives
// "LocationLatitudeEditTextBox", "NatalRecord" gives "NatalRecordLatitudeEditTextBox".
template <class TRow>
void AddPlaceColumns(std::vector<EditorColumn<TRow>>& columns, const QString& prefix, const QString& heightHeader,
                     int heightMinWidth) {
    columns.push_back(NumberColumn<TRow>(QStringLiteral("Latitude"), 100, prefix + QStringLiteral("LatitudeEditTextBox"),
                                         &ObservableGeoItem::Latitude, &ObservableGeoItem::SetLatitude));
    columns.push_back(NumberColumn<TRow>(QStringLiteral("Longitude"), 100,
                                         prefix + QStringLiteral("LongitudeEditTextBox"),
                                         &ObservableGeoItem::Longitude, &ObservableGeoItem::SetLongitude));
    columns.push_back(NumberColumn<TRow>(heightHeader, heightMinWidth, prefix + QStringLiteral("HeightEditTextBox"),
                                         &ObservableGeoItem::Height, &ObservableGeoItem::SetHeight));
}

} // namespace

std::vector<EditorColumn<ObservableLocation>> LocationColumns() {
    std::vector<EditorColumn<ObservableLocation>> columns;
    columns.push_back(NameColumn<ObservableLocation>(QStringLiteral("LocationNameEditTextBox")));
    AddPlaceColumns(columns, QStringLiteral("Location"), QStringLiteral("Height (feet)"), 90);
    return columns;
}

// The order here fixes the column indexes, and EditorCellDelegate picks its looks by index, so its
// list has to follow the same order. The two fixed columns take 180; of a grid 880 wide, 700 is
// left for 7 star shares, giving 200 to each name column and 100 to each number column.
std::vector<EditorColumn<ObservableNatalRecord>> NatalRecordColumns() {
    std::vector<EditorColumn<ObservableNatalRecord>> columns;
    columns.push_back(NameColumn<ObservableNatalRecord>(QStringLiteral("NatalRecordNameEditTextBox")));

    EditorColumn<ObservableNatalRecord> date;
    date.Header = QStringLiteral("Natal Date");
    date.FixedWidth = 90;
    date.MinWidth = 90;
    date.Editor = CellEditorKind::Date;
    date.EditorName = QStringLiteral("NatalDateDataGridDateBox");
    date.Display = [](const ObservableNatalRecord& row) { return FormatDisplayDate(row.NatalDate()); };
    // The date box edits the text of its own converter, which Write reads back, not the display
    // text with the culture's separator.
    date.EditText = [](const ObservableNatalRecord& row) {
        return Controls::Core::DataGridDateBox::DateTextConverter.Convert(QDateTime(row.NatalDate(), QTime(0, 0)))
            .toString();
    };
    date.Write = [](ObservableNatalRecord& row, const QString& text) -> std::optional<QString> {
        const auto conversion = Controls::Core::DataGridDateBox::DateTextConverter.ConvertBack(text);
        // Returning a string, even an empty one, tells the model that the edit failed; the row
        // keeps its date.
        if (!conversion.Value) return QString::fromUtf8(conversion.Error ? conversion.Error->what() : "");
        row.SetNatalDate(conversion.Value->date());
        return std::nullopt;
    };
    columns.push_back(std::move(date));

    EditorColumn<ObservableNatalRecord> time;
    time.Header = QStringLiteral("Natal Time");
    time.FixedWidth = 90;
    time.MinWidth = 90;
    time.Editor = CellEditorKind::Time;
    time.EditorName = QStringLiteral("NatalTimeDataGridTimeBox");
    time.Display = [](const ObservableNatalRecord& row) { return ObservableNatalRecord::FormatTime(row.NatalTime()); };
    time.EditText = [](const ObservableNatalRecord& row) {
        // The time box holds whole seconds.
        return ObservableNatalRecord::FormatTime(std::chrono::floor<std::chrono::seconds>(row.NatalTime()));
    };
    time.Write = [](ObservableNatalRecord& row, const QString& text) -> std::optional<QString> {
        const auto value = ObservableNatalRecord::ParseTime(text);
        if (!value) return QStringLiteral("'") + text + QStringLiteral("' is not a time of day.");
        row.SetNatalTime(*value);
        return std::nullopt;
    };
    // The bits are independent and are joined with "or"; 0 means no sign. This is the one column
    // that sets Indicators, and the model answers 0 for the others.
    time.Indicators = [](const ObservableNatalRecord& row) {
        return (row.IsAmbiguousTime() ? EditorRoles::AmbiguousIndicator : 0) |
               (row.IsNonexistentTime() ? EditorRoles::NonexistentIndicator : 0);
    };
    columns.push_back(std::move(time));

    auto location = TextColumn<ObservableNatalRecord>(QStringLiteral("Location Name"), 2, 180,
                                                      QStringLiteral("NatalRecordLocationNameEditTextBox"));
    location.Display = [](const ObservableNatalRecord& row) { return QString::fromStdString(row.LocationName()); };
    location.Write = [](ObservableNatalRecord& row, const QString& text) -> std::optional<QString> {
        row.SetLocationName(text.toStdString());
        return std::nullopt;
    };
    columns.push_back(std::move(location));
    AddPlaceColumns(columns, QStringLiteral("NatalRecord"), QStringLiteral("Height (ft)"), 60);
    return columns;
}

} // namespace Lumo::Dialogs::SwissEph::EditorColumns
