/*
 * Connects the shared editor logic to natal records and adds a check before saving. PreSaveAsync
 * goes through the rows in order and suspends at each question about a skipped or repeated clock
 * time. It completes with false as soon as the user declines or the editor is destroyed, and with
 * true once the rows are done. Choices made for repeated times are written into the rows
 * themselves, so a later save need not ask again.
 */
#include "Dialogs.SwissEph/ViewModels/NatalRecordsEditorViewModel.h"

#include "Common/Exceptions.h"

#include <QFile>

#include <filesystem>
#include "Dialogs.SwissEph/CultureFormats.h"
#include "SwissEphemeris/LocalTimeInspector.h"

#include <QDateTime>

namespace Lumo::Dialogs::SwissEph::ViewModels {

using Services::AmbiguousTimeDialogResponse;
using SwissEphemeris::AmbiguousTimeResolution;
using SwissEphemeris::LocalTimeInspection;
using SwissEphemeris::LocalTimeKind;
using SwissEphemeris::WallClockDateTime;

namespace {

// A wall-clock time as a QDateTime on a zone-free axis, so that shifting it knows no clock change.
QDateTime OnPlainAxis(const WallClockDateTime& clock) {
    // UTC has no clock changes, so differences and shifts here are plain arithmetic on the clock
    // reading. The result is not the real moment of the event.
    return QDateTime(CultureFormats::DateOf(clock), CultureFormats::TimeOf(clock), Qt::UTC);
}

// Any exception from the inspection, such as one for a zone it cannot handle, becomes an empty
// result. The caller then skips its question instead of failing the save.
std::optional<LocalTimeInspection> TryInspect(const ObservableNatalRecord& row) {
    try {
        return SwissEphemeris::LocalTimeInspector::Inspect(row.LocalDateTime(), row.TimeZoneId());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

NatalRecordsEditorViewModel::NatalRecordsEditorViewModel(
    QWidget* owner, std::shared_ptr<DataService> natalRecords,
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs, std::shared_ptr<ExchangeService> exchange,
    std::shared_ptr<Services::Interfaces::IShowAmbiguousTimeDialogService> ambiguousTime,
    std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
    ObservableGeoItem::TimeZoneLookupPtr timeZones, std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker)
    : ReferenceDataEditorViewModel(owner, std::move(dialogs), std::move(failureReporter), std::move(filePicker)),
      m_natalRecords(std::move(natalRecords)), m_exchange(std::move(exchange)),
      m_ambiguousTime(std::move(ambiguousTime)), m_timeZones(std::move(timeZones)) {
    // The dialog service for repeated times is required as well, since PreSaveAsync calls it
    // without a check. The members are tested because the parameters have been moved from.
    if (!m_natalRecords) throw ArgumentNullException("Value cannot be null.", "natalRecordsDataService");
    if (!m_exchange) throw ArgumentNullException("Value cannot be null.", "natalRecordsExchangeService");
    if (!m_ambiguousTime) throw ArgumentNullException("Value cannot be null.", "ambiguousTimeDialogService");
    // Comes last: it needs the checked data service, and rows are built with m_timeZones, which is
    // set by now.
    Initialize(m_natalRecords->Items().ToVector());
}

const ReferenceDataNouns& NatalRecordsEditorViewModel::NatalRecordsNouns() {
    // The nouns differ by position: some say "natal record" in full and others just "record", so
    // their order must match the fields of ReferenceDataNouns.
    static const ReferenceDataNouns nouns{QStringLiteral("natal record"), QStringLiteral("natal records"),
                                          QStringLiteral("record"),       QStringLiteral("records"),
                                          QStringLiteral("Records"),      QStringLiteral("Natal Records"),
                                          QStringLiteral("NatalRecords")};
    return nouns;
}

NatalRecordsEditorViewModel::RowPtr
NatalRecordsEditorViewModel::ToObservable(const SwissEphemeris::NatalRecord& record) const {
    return std::make_shared<ObservableNatalRecord>(m_timeZones, record);
}

NatalRecordsEditorViewModel::RowPtr NatalRecordsEditorViewModel::CreateNew() const {
    return std::make_shared<ObservableNatalRecord>(m_timeZones);
}

NatalRecordsEditorViewModel::ItemPtr NatalRecordsEditorViewModel::ToDomain(const ObservableNatalRecord& row) const {
    return row.ToNatalRecord();
}

QCoro::Task<NatalRecordsEditorViewModel::ImportResult> NatalRecordsEditorViewModel::ImportFromCsvAsync(QString path) {
    // encodeName gives the platform's bytes for the file name, so names with letters outside ASCII
    // are passed on in the form Qt itself uses.
    return m_exchange->ReadCsvAsync(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

QCoro::Task<void> NatalRecordsEditorViewModel::ExportToCsvAsync(QString path, ItemList records) {
    return m_exchange->WriteCsvAsync(std::filesystem::path(QFile::encodeName(path).toStdString()), std::move(records));
}

QCoro::Task<NatalRecordsEditorViewModel::ItemList> NatalRecordsEditorViewModel::PersistAsync(ItemList records) {
    // The records are moved into the service, and the list it completes with is handed back
    // unchanged.
    return m_natalRecords->SaveAsync(std::move(records));
}

QString NatalRecordsEditorViewModel::NonexistentTimeMessage(const ObservableNatalRecord& row,
                                                            const LocalTimeInspection& inspection) {
    const WallClockDateTime local = row.LocalDateTime();
    // A missing bound falls back to the record's own time. With both missing the gap is zero, and
    // the message shows the same time throughout.
    const WallClockDateTime gapStart = inspection.GapStart.value_or(local);
    const WallClockDateTime gapEnd = inspection.GapEnd.value_or(local);
    const qint64 gap = OnPlainAxis(gapStart).msecsTo(OnPlainAxis(gapEnd));
    // Moves the time forward by the length of the gap. For 2:30 with clocks going from 2:00 to
    // 3:00, the gap is 3,600,000 ms and the shifted time is 3:30. In the zone itself 2:30 has no
    // valid moment, hence the plain axis.
    const QDateTime shifted = OnPlainAxis(local).addMSecs(gap);
    using CultureFormats::ShortTime;
    // Joined piece by piece, so a percent sign in a record's name is ordinary text and not a
    // placeholder.
    return QStringLiteral("The time ") + ShortTime(CultureFormats::TimeOf(local)) + QStringLiteral(" on ") +
           CultureFormats::MonthDayYear(CultureFormats::DateOf(local)) + QStringLiteral(" did not exist in ") +
           QString::fromStdString(row.TimeZoneId()) + QStringLiteral(" — clocks jumped from ") +
           ShortTime(CultureFormats::TimeOf(gapStart)) + QStringLiteral(" to ") +
           ShortTime(CultureFormats::TimeOf(gapEnd)) + QStringLiteral(", skipping over it. ") +
           QStringLiteral("Keep this time for “") + QString::fromStdString(row.Name()) +
           QStringLiteral("” anyway? (It will be treated as ") + ShortTime(shifted.time()) + QStringLiteral(".)");
}

void NatalRecordsEditorViewModel::SelectRow(const RowPtr& row) {
    // The row comes from a copy of the list and may have left the grid while a question was open;
    // selecting it then would point at a row that is no longer shown.
    if (IndexOfRow(row) >= 0) SetSelectedItem(row);
}

QCoro::Task<bool> NatalRecordsEditorViewModel::PreSaveAsync() {
    // Each co_await lets the event loop run, and the editor can be destroyed meanwhile. This guard
    // lives in the coroutine, so it can be tested without touching the editor.
    const QPointer<QObject> alive(this);
    // A copy: the question boxes are modal, but the rows must not move under the loop regardless.
    const RowList rows = Items().ToVector();
    // The copied list shares its rows with the grid, so a change made to a row here shows there
    // too, and a row removed during a question stays alive until the loop ends.
    for (const RowPtr& row : rows) {
        // Rows without a name are passed over, whatever their time.
        if (!row->HasName()) continue;
        if (row->TimeKind() == LocalTimeKind::Nonexistent) {
            const std::optional<LocalTimeInspection> inspection = TryInspect(*row);
            // The row's own kind picks the branch, but the question needs the details of a new
            // inspection. If that fails or disagrees with the row, nothing is asked and the row
            // does not hold up the save.
            if (!inspection || inspection->Kind != LocalTimeKind::Nonexistent) continue;
            auto ask = MessageDialogService().ShowYesNoDialogAsync(
                QStringLiteral("Nonexistent Time"), NonexistentTimeMessage(*row, *inspection), Owner());
            const MessageDialogs::MessageDialogResponse answer = co_await ask;
            // Must come before SelectRow or any other use of members, which would touch a
            // destroyed object. The save is given up.
            if (!alive) co_return false;
            // Anything but Yes stops the save and leads the user to the row in question.
            // Occurrences already chosen for earlier rows are kept. Yes changes nothing in the
            // row, so its time stays as typed.
            if (answer != MessageDialogs::MessageDialogResponse::Yes) {
                SelectRow(row);
                co_return false;
            }
        } else if (row->TimeKind() == LocalTimeKind::Ambiguous &&
                   row->AmbiguousTimeResolution() == AmbiguousTimeResolution::Default) {
            // Reached only while the resolution is Default. A row already set to Earlier or Later
            // needs no question, and its choice is left alone.
            const std::optional<LocalTimeInspection> inspection = TryInspect(*row);
            if (!inspection || inspection->Kind != LocalTimeKind::Ambiguous) continue;
            auto ask = m_ambiguousTime->ShowAmbiguousTimeDialogAsync(Owner(), QString::fromStdString(row->Name()),
                                                                     row->LocalDateTime(), *inspection);
            const AmbiguousTimeDialogResponse answer = co_await ask;
            if (!alive) co_return false;
            // Tested before the resolution is set, so that a dismissed dialog leaves the row at
            // Default and the next save asks again.
            if (answer == AmbiguousTimeDialogResponse::Cancel) {
                SelectRow(row);
                co_return false;
            }
            // Cancel has been dealt with, so an answer other than Later means Earlier. For a clock
            // time of 1:30 that occurs twice, Later picks the second 1:30.
            row->SetAmbiguousTimeResolution(answer == AmbiguousTimeDialogResponse::Later
                                                ? AmbiguousTimeResolution::Later
                                                : AmbiguousTimeResolution::Earlier);
        }
    }
    // Also the result for an empty list or when no row needed a question, so such a save goes on
    // without a dialog.
    co_return true;
}

} // namespace Lumo::Dialogs::SwissEph::ViewModels
