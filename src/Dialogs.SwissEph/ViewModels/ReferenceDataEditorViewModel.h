/*
 * Runs the add, delete, import, export, save and close commands of a row grid over conversions and
 * storage that a subclass supplies. Changes to the list or to a row arrive through event
 * subscriptions, which raise the change counter, set the dirty flag and refresh the commands that
 * depend on them. The asynchronous operations watch their own object through a QPointer and check
 * it after a wait before touching members again. Failures are carried out of the catch block in an
 * exception_ptr, because C++ forbids co_await inside a handler.
 */
#pragma once
// The editor of one shared reference collection (locations, natal records) as a grid of editable
// rows. The rows are copies: nothing reaches the collection until a save, which writes every named
// row, lets the collection merge them with what another program wrote meanwhile, and then brings the
// rows in line with the merged result (by identity: a record the collection kept is the very object
// the editor handed over).
//
// A change counter, bumped by every change to the rows, lets the save tell whether the user edited
// while the collection was being written: such an edit keeps the editor dirty and the save answers
// false. UI thread only; every wait resumes there.
#include "AppServices.SwissEph/ReferenceData/Interfaces/ICsvExchangeService.h"
#include "Common/Command.h"
#include "Common/ObservableList.h"
#include "Common/ObservableQObject.h"
#include "Controls.Contracts/ViewModels/IEditorViewModel.h"
#include "DialogServices/ICloseRequester.h"
#include "Dialogs.SwissEph/Services/FileDialogCsvPicker.h"
#include "Dialogs.SwissEph/Services/Interfaces/ICsvFilePicker.h"
#include "Dialogs.SwissEph/ViewModels/ObservableGeoItem.h"
#include "Dialogs.SwissEph/ViewModels/ReferenceDataNouns.h"
#include "MessageDialogs/IOperationFailureReporter.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "MessageDialogs/OperationFailureReporter.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <any>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Lumo::Dialogs::SwissEph::ViewModels {

// TItem is the stored record and needs CompareTo for the sort before a save. TObservable is the
// row: it must derive from ObservableGeoItem, because the delete command receives rows as pointers
// to that base and casts them back. The subclass has to call Initialize before any command is
// used, since the command pointers are null until then.
template <class TItem, class TObservable>
class ReferenceDataEditorViewModel : public ObservableQObject,
                                     public Controls::Contracts::ViewModels::IEditorViewModel,
                                     public DialogServices::ICloseRequester {
public:
    using ItemPtr = std::shared_ptr<TItem>;
    using ItemList = std::vector<ItemPtr>;
    using RowPtr = std::shared_ptr<TObservable>;
    using RowList = std::vector<RowPtr>;
    using RowRecord = std::pair<RowPtr, ItemPtr>;
    using ImportResult = AppServices::SwissEph::ReferenceData::Interfaces::CsvReadResult<TItem>;

    static inline const QString UnsavedChangesTitle = QStringLiteral("Unsaved Changes");
    static inline const QString UnsavedChangesMessage =
        QStringLiteral("Would you like to save your changes before closing?");

    ~ReferenceDataEditorViewModel() override = default;

    // Answers the interface with the observable base's event, so listeners on either side hear the
    // same notifications.
    Event<std::string>& PropertyChanged() override { return ObservableObject::PropertyChanged(); }

    // The rows, in grid order.
    ObservableList<RowPtr>& Items() { return m_items; }
    const ObservableList<RowPtr>& Items() const { return m_items; }
    const RowPtr& SelectedItem() const { return m_selectedItem; }
    // Notifies "SelectedItem", then the subclass's own name for it.
    void SetSelectedItem(RowPtr row) {
        if (row == m_selectedItem) return;
        RaisePropertyChanging("SelectedItem");
        m_selectedItem = std::move(row);
        RaisePropertyChanged("SelectedItem");
        // The delete command is refreshed on this second name, not on "SelectedItem", so the
        // subclass must return the same name each time.
        RaisePropertyChanged(SelectedItemPropertyName());
    }

    bool IsDirty() const override { return m_isDirty; }
    // Setting true also counts as a change.
    void SetIsDirty(bool value) {
        // Clearing the flag leaves the counter alone, so a finished save does not look like an
        // edit.
        if (value) ++m_changeCounter;
        SetProperty(m_isDirty, value, "IsDirty");
    }
    int ChangeCounter() const { return m_changeCounter; }

    ICommand<>& AddItemCmd() override { return *m_addItemCmd; }
    AsyncCommand<std::any>& DeleteItemCmd() override { return *m_deleteItemCmd; }
    AsyncCommand<>& ImportItemsCmd() { return *m_importItemsCmd; }
    AsyncCommand<>& ExportItemsCmd() { return *m_exportItemsCmd; }
    AsyncCommand<>& SaveItemsCmd() override { return *m_saveItemsCmd; }
    AsyncCommand<>& CloseWindowCmd() override { return *m_closeWindowCmd; }
    Event<>& ItemAdded() override { return m_itemAdded; }

    virtual const ReferenceDataNouns& Nouns() const = 0;
    virtual std::string SelectedItemPropertyName() const = 0;

    // A blank row, entered as untouched and appended.
    RowPtr AddNewItem() {
        RowPtr row = CreateNew();
        // Marked before it is appended, so whatever reacts to the append already finds the row
        // marked. The mark goes with the row's first property notification or with its removal.
        m_untouchedNewRows.insert(row.get());
        m_items.Add(row);
        return row;
    }

    // The save: true only when the check before saving passed, the collection was written, no
    // unnamed row holding data was left out and nothing changed while the collection was written.
    QCoro::Task<bool> TrySaveItemsAsync() {
        // The editor can be destroyed while a wait is pending. The QPointer then turns null, and
        // the coroutine must leave without touching a member.
        const QPointer<QObject> alive(this);
        auto preSave = PreSaveAsync();
        const bool proceed = co_await preSave;
        if (!alive || !proceed) co_return false;

        // Read after the check before saving, so changes made during that check belong to this
        // save. There is no wait between here and the start of PersistAsync, so the counter, the
        // records and the unnamed count describe the same state of the rows.
        const int version = m_changeCounter;
        std::vector<RowRecord> pairs = NamedRowsToDomain();
        const int unnamed = CountUnnamedRowsHoldingData();
        ItemList sorted;
        sorted.reserve(pairs.size());
        for (const auto& pair : pairs) sorted.push_back(pair.second);
        // Only this list of shared pointers is sorted. The pairs keep grid order and point to the
        // same record objects, which ReconcileRows relies on.
        std::sort(sorted.begin(), sorted.end(),
                  [](const ItemPtr& a, const ItemPtr& b) { return a->CompareTo(b.get()) < 0; });

        ItemList merged;
        std::exception_ptr failure;
        try {
            auto persist = PersistAsync(std::move(sorted));
            merged = co_await persist;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive) co_return false;
        // A failed write leaves the rows, the dirty flag and the counter as they are, so the user
        // can try again.
        if (failure) {
            auto report = ReportFailureAsync(failure, QStringLiteral("saving the ") + Nouns().Singular +
                                                          QStringLiteral(" data"));
            co_await report;
            co_return false;
        }

        // Must be read before ReconcileRows, whose own additions and removals also raise the
        // counter. With version 5 and no user edit, one appended row would make it 6, and the save
        // would look as if the user had edited meanwhile.
        const int now = m_changeCounter;
        ReconcileRows(pairs, merged);
        // Also undoes the dirty flag that ReconcileRows sets through the list's change handler,
        // unless rows were left out or edited meanwhile.
        SetIsDirty(unnamed > 0 || now != version);
        if (unnamed > 0) {
            auto report = ReportRowsLeftOutAsync(unnamed);
            co_await report;
            // The false answer also keeps the window open when the save was started by closing it.
            co_return false;
        }
        co_return now == version;
    }

    // Every named row, in grid order, with a new record made from it.
    std::vector<RowRecord> NamedRowsToDomain() const {
        std::vector<RowRecord> pairs;
        pairs.reserve(m_items.Count());
        for (const RowPtr& row : m_items)
            if (row->HasName()) pairs.emplace_back(row, ToDomain(*row));
        return pairs;
    }

    ItemList NamedItemsToDomain() const {
        ItemList records;
        // The temporary list lives until the loop ends, so its records can be moved out instead of
        // copied.
        for (auto& pair : NamedRowsToDomain()) records.push_back(std::move(pair.second));
        return records;
    }

    // The rows without a name that are not blank rows left untouched since the add command made them.
    int CountUnnamedRowsHoldingData() const {
        // With three unnamed rows, one fresh from the add command and two where a height was
        // typed, the result is 2: the first notification from a row removes its untouched mark.
        int count = 0;
        for (const RowPtr& row : m_items)
            if (!row->HasName() && !m_untouchedNewRows.contains(row.get())) ++count;
        return count;
    }

    static bool HasName(const TObservable& row) { return row.HasName(); }

    // Brings the rows in line with a save's merged result: rows whose record the merge dropped go,
    // records that came from the file are appended.
    void ReconcileRows(const std::vector<RowRecord>& pairs, const ItemList& merged) {
        // Records are compared by address, not by content. If A, B and C were saved and the merge
        // returns A, C and D, the row of B is removed and a row for D is appended. A row the user
        // added during the write is in neither list and stays.
        std::unordered_set<const TItem*> mergedSet;
        mergedSet.reserve(merged.size());
        for (const ItemPtr& item : merged) mergedSet.insert(item.get());
        std::unordered_set<const TItem*> saved;
        saved.reserve(pairs.size());
        RowList dropped;
        for (const auto& [row, record] : pairs) {
            // Every saved record is noted, even if the user deleted its row during the write, so
            // such a record is not taken for a new one and appended again.
            saved.insert(record.get());
            if (!mergedSet.contains(record.get())) dropped.push_back(row);
        }
        if (!dropped.empty()) RemoveRowsDeletedElsewhere(dropped);
        RowList added;
        // The new rows are collected first and appended in one call.
        for (const ItemPtr& item : merged)
            if (item && !saved.contains(item.get())) added.push_back(ToObservable(*item));
        m_items.AddRange(std::move(added));
    }

    void RemoveRowsDeletedElsewhere(const RowList& rows) {
        std::unordered_set<const TObservable*> set;
        for (const RowPtr& row : rows) set.insert(row.get());
        // The index has to be noted before the removal, while the selected row is still in the
        // list. It stays -1 when the selected row is not among those removed, and the selection is
        // then left alone.
        int noted = -1;
        if (m_selectedItem && set.contains(m_selectedItem.get())) noted = IndexOfRow(m_selectedItem);
        m_items.RemoveWhere([&set](const RowPtr& row) { return set.contains(row.get()); });
        if (noted < 0) return;
        // The empty case is handled apart because Count() - 1 is unsigned and would wrap to a huge
        // index. Otherwise the selection takes the noted position or the last row: with index 4
        // noted and 3 rows left it becomes index 2.
        if (m_items.Empty())
            SetSelectedItem(nullptr);
        else
            SetSelectedItem(m_items[std::min<std::size_t>(m_items.Count() - 1, static_cast<std::size_t>(noted))]);
    }

    // The row's index in Items, -1 when it is not there.
    int IndexOfRow(const RowPtr& row) const {
        const std::size_t index = m_items.IndexOf(row);
        return index == ObservableList<RowPtr>::npos ? -1 : static_cast<int>(index);
    }

    // The rows a delete command's parameter names: a list of rows, a QVariant holding one row or a
    // QVariantList of them. Anything else names none.
    static RowList RowsOf(const std::any& parameter) {
        RowList rows;
        // The pointer form of any_cast gives null on another type instead of throwing, so the
        // alternatives can be tried in turn. The type must match exactly.
        if (const auto* list = std::any_cast<RowList>(&parameter)) return *list;
        const auto* variant = std::any_cast<QVariant>(&parameter);
        if (!variant) return rows;
        auto add = [&rows](const QVariant& value) {
            // The variant carries the row as a pointer to the shared base class. A row of another
            // editor's type, or a variant holding something else, casts to null and is dropped.
            if (auto row = std::dynamic_pointer_cast<TObservable>(value.value<std::shared_ptr<ObservableGeoItem>>()))
                rows.push_back(std::move(row));
        };
        if (variant->metaType() == QMetaType::fromType<QVariantList>()) {
            for (const QVariant& value : variant->toList()) add(value);
        } else {
            add(*variant);
        }
        return rows;
    }

protected:
    // Members are initialized in declaration order, so m_dialogs is already filled when the
    // fallback reporter is built from it. Moving m_dialogs below m_failureReporter would break
    // that. A missing reporter or file picker gets a default; a missing dialog service does not.
    ReferenceDataEditorViewModel(QWidget* owner, std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                                 std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
                                 std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker)
        : m_owner(owner), m_dialogs(std::move(dialogs)),
          m_failureReporter(failureReporter ? std::move(failureReporter)
                                            : MessageDialogs::OperationFailureReporter::CreateFrom(m_dialogs)),
          m_filePicker(filePicker ? std::move(filePicker) : std::make_shared<Services::FileDialogCsvPicker>()) {}

    // The rest of the construction, once the subclass can make rows: the starting rows (which leave
    // the editor clean), the commands and the change tracking.
    void Initialize(const std::vector<ItemPtr>& records) {
        RowList rows;
        rows.reserve(records.size());
        for (const ItemPtr& record : records)
            if (record) rows.push_back(ToObservable(*record));
        m_items.AddRange(std::move(rows));
        // The list's change handler is subscribed only at the end of this method, so it misses the
        // starting rows. That keeps the editor clean, but the rows have to be watched by hand.
        for (const RowPtr& row : m_items) WatchRow(row);

        m_addItemCmd = std::make_unique<RelayCommand<>>([this](const auto&) { ExecuteAddItemCmd(); });
        // The command is available only when its parameter names at least one row of this editor's
        // type.
        m_deleteItemCmd = std::make_unique<AsyncCommand<std::any>>(
            [this](std::any parameter) { return ExecuteDeleteItemCmd(std::move(parameter)); },
            [](const std::any& parameter) { return !RowsOf(parameter).empty(); });
        m_importItemsCmd = std::make_unique<AsyncCommand<>>([this](std::monostate) { return ExecuteImportItemsCmd(); });
        // Available as soon as there is a row, even an unnamed one; the command itself deals with
        // having nothing to export.
        m_exportItemsCmd = std::make_unique<AsyncCommand<>>([this](std::monostate) { return ExecuteExportItemsCmd(); },
                                                            [this](const auto&) { return !m_items.Empty(); });
        m_saveItemsCmd = std::make_unique<AsyncCommand<>>([this](std::monostate) { return ExecuteSaveItemsCmd(); },
                                                          [this](const auto&) { return m_isDirty; });
        m_closeWindowCmd = std::make_unique<AsyncCommand<>>([this](std::monostate) { return ExecuteCloseWindowCmd(); });

        // Commands do not watch the state their conditions read, so the changes are passed on
        // here: the dirty flag to save, the selection to delete. Export is refreshed by the list's
        // change handler.
        m_ownChanges = EventSubscription<std::string>(PropertyChanged(), [this](const std::string& name) {
            if (name == "IsDirty") m_saveItemsCmd->NotifyCanExecuteChanged();
            if (name == SelectedItemPropertyName()) m_deleteItemCmd->NotifyCanExecuteChanged();
        });
        m_itemsChanges = EventSubscription<ListChange<RowPtr>>(
            m_items.CollectionChanged, [this](const ListChange<RowPtr>& change) { Items_CollectionChanged(change); });
    }

    virtual RowPtr ToObservable(const TItem& record) const = 0;
    virtual RowPtr CreateNew() const = 0;
    virtual ItemPtr ToDomain(const TObservable& row) const = 0;
    virtual QCoro::Task<ImportResult> ImportFromCsvAsync(QString path) = 0;
    virtual QCoro::Task<void> ExportToCsvAsync(QString path, ItemList records) = 0;
    // The result must contain the very objects it was given for the records it kept. An equal copy
    // would make ReconcileRows remove the user's row and append another one for the same record.
    virtual QCoro::Task<ItemList> PersistAsync(ItemList records) = 0;
    // The check before every save; false stops the save before anything is written.
    virtual QCoro::Task<bool> PreSaveAsync() { co_return true; }

    QWidget* Owner() const { return m_owner; }
    MessageDialogs::IShowMessageDialogService& MessageDialogService() const { return *m_dialogs; }

    QCoro::Task<void> ReportRowsLeftOutAsync(int count) {
        const ReferenceDataNouns& nouns = Nouns();
        // One row gets its own wording because the noun, the verb and the pronouns all change with
        // the number.
        if (count == 1) {
            auto show = m_dialogs->ShowInfoDialogAsync(
                QStringLiteral("Unnamed Row Not Saved"),
                QStringLiteral("1 ") + nouns.Singular +
                    QStringLiteral(" has no name, so it was left out of the save. Give it a name and save again, "
                                   "or it will be lost when this window closes."),
                m_owner);
            co_await show;
            co_return;
        }
        auto show = m_dialogs->ShowInfoDialogAsync(
            QStringLiteral("Unnamed Rows Not Saved"),
            QString::number(count) + QLatin1Char(' ') + nouns.Plural +
                QStringLiteral(" have no name, so they were left out of the save. ") +
                QStringLiteral("Give them names and save again, or they will be lost when this window closes."),
            m_owner);
        co_await show;
    }

private:
    void WatchRow(const RowPtr& row) {
        // The handler captures the raw pointer because a captured RowPtr would keep the row alive
        // for as long as the handler exists. The pointer serves only as a key.
        TObservable* raw = row.get();
        // Watching a row again replaces its subscription, so one row never has two entries.
        m_rowSubscriptions.insert_or_assign(
            raw, EventSubscription<std::string>(row->PropertyChanged(),
                                                [this, raw](const std::string&) { Row_PropertyChanged(raw); }));
    }

    void Row_PropertyChanged(const TObservable* row) {
        m_untouchedNewRows.erase(row);
        // One edit can count several times, as when a new latitude also changes the zone. That
        // does no harm, because a save only asks whether the number is still the same.
        ++m_changeCounter;
        SetProperty(m_isDirty, true, "IsDirty");
    }

    // Runs for changes made by commands and by ReconcileRows alike, which is why a save sets the
    // dirty flag afresh once it has reconciled the rows.
    void Items_CollectionChanged(const ListChange<RowPtr>& change) {
        ++m_changeCounter;
        SetProperty(m_isDirty, true, "IsDirty");
        m_exportItemsCmd->NotifyCanExecuteChanged();
        for (const RowPtr& row : change.NewItems) WatchRow(row);
        for (const RowPtr& row : change.OldItems) {
            m_rowSubscriptions.erase(row.get());
            // The sets are keyed by address, and a freed address can be used again by a later row.
            // A mark left behind would make that row count as untouched.
            m_untouchedNewRows.erase(row.get());
        }
    }

    void ExecuteAddItemCmd() {
        RowPtr row = AddNewItem();
        SetSelectedItem(row);
        ++m_changeCounter;
        SetIsDirty(true);
        // Raised last, so listeners find the new row already in the list and selected.
        m_itemAdded.Raise();
    }

    QCoro::Task<void> ExecuteDeleteItemCmd(std::any parameter) {
        const QPointer<QObject> alive(this);
        if (!parameter.has_value()) co_return;
        // Holds shared pointers, so the rows stay alive while the question is open, whatever
        // happens to the list meanwhile.
        const RowList rows = RowsOf(parameter);
        if (rows.empty()) co_return;
        std::exception_ptr failure;
        try {
            const ReferenceDataNouns& nouns = Nouns();
            auto ask = m_dialogs->ShowYesNoDialogAsync(
                QStringLiteral("Confirmation Request"),
                QStringLiteral("Delete the selected ") + (rows.size() > 1 ? nouns.ShortPlural : nouns.ShortSingular) +
                    QStringLiteral("?"),
                m_owner);
            const MessageDialogs::MessageDialogResponse answer = co_await ask;
            if (!alive || answer != MessageDialogs::MessageDialogResponse::Yes) co_return;
            // Taken after the answer, since the list may have changed while the question was open,
            // and before the removal, which would lose the position. Without a selection the last
            // row is the anchor.
            int anchor = m_selectedItem ? IndexOfRow(m_selectedItem) : static_cast<int>(m_items.Count()) - 1;
            std::unordered_set<const TObservable*> set;
            for (const RowPtr& row : rows) set.insert(row.get());
            m_items.RemoveWhere([&set](const RowPtr& row) { return set.contains(row.get()); });
            // Signed arithmetic lets an emptied list give -1, which clears the selection. With 5
            // rows, anchor 3 and the rows at 3 and 4 deleted, 3 rows remain and min(2, 3) selects
            // index 2.
            const int index = std::min(static_cast<int>(m_items.Count()) - 1, anchor);
            SetSelectedItem(index >= 0 ? m_items[static_cast<std::size_t>(index)] : nullptr);
            ++m_changeCounter;
            SetIsDirty(true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && alive) {
            auto report = m_failureReporter->ReportAsync(
                failure, QStringLiteral("deleting the selected ") + Nouns().Plural, m_owner);
            co_await report;
        }
    }

    QCoro::Task<void> ExecuteImportItemsCmd() {
        const QPointer<QObject> alive(this);
        std::exception_ptr failure;
        try {
            auto pick = m_filePicker->PickFileToOpenAsync(
                m_owner, QStringLiteral("Select CSV File to Import"),
                {{QStringLiteral("CSV Files"), QStringLiteral("*.csv")},
                 {QStringLiteral("All Files"), QStringLiteral("*.*")}});
            const std::optional<QString> path = co_await pick;
            // No path means the user cancelled, which ends the command without a message.
            if (!alive || !path) co_return;
            auto read = ImportFromCsvAsync(*path);
            const auto imported = co_await read;
            if (!alive) co_return;
            const ItemList& records = imported.Items;
            // Every row is made before any is appended: a failure leaves the rows as they were.
            RowList rows;
            rows.reserve(records.size());
            for (const ItemPtr& record : records)
                if (record) rows.push_back(ToObservable(*record));
            // Imported rows are appended without comparing them with those present. The change
            // handler watches them and marks the editor dirty; the shared collection is not
            // written until a save.
            m_items.AddRange(std::move(rows));
            QString message = QStringLiteral("Successfully imported %1 %2.").arg(records.size()).arg(Nouns().Plural);
            // Said once, with the count: the names may need a look if the guess was wrong.
            if (imported.ReadAsWindows1252)
                message += QStringLiteral("\n\nThe file was not UTF-8 text, so it was read as Windows-1252 (Western "
                                          "European), the encoding many spreadsheets save in. Check that the names "
                                          "read as they should.");
            auto show = m_dialogs->ShowInfoDialogAsync(QStringLiteral("Import Successful"), message, m_owner);
            co_await show;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && alive) {
            auto report = ReportFailureAsync(failure, QStringLiteral("importing ") + Nouns().Plural);
            co_await report;
        }
    }

    QCoro::Task<void> ExecuteExportItemsCmd() {
        const QPointer<QObject> alive(this);
        std::exception_ptr failure;
        try {
            const ReferenceDataNouns& nouns = Nouns();
            // Made from the rows as they stand, so unsaved edits are exported too. The records are
            // fixed before the file dialog opens, and edits made while it is open are not
            // included.
            ItemList records = NamedItemsToDomain();
            // Reached when the grid has rows but none of them has a name.
            if (records.empty()) {
                auto show = m_dialogs->ShowInfoDialogAsync(
                    QStringLiteral("No ") + nouns.TitlePlural + QStringLiteral(" to Export"),
                    QStringLiteral("There are no valid ") + nouns.Plural + QStringLiteral(" to export. ") +
                        nouns.TitlePlural + QStringLiteral(" must have names."),
                    m_owner);
                co_await show;
                co_return;
            }
            auto pick = m_filePicker->PickFileToSaveAsync(
                m_owner, QStringLiteral("Export ") + nouns.ExportTitlePlural + QStringLiteral(" to CSV"),
                nouns.FileNameStem + QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                QStringLiteral("csv"), {QStringLiteral("CSV Files"), QStringLiteral("*.csv")});
            const std::optional<QString> path = co_await pick;
            if (!alive || !path) co_return;
            // Counted before the move below, after which the list can no longer be relied on for
            // the success message.
            const std::size_t count = records.size();
            auto write = ExportToCsvAsync(*path, std::move(records));
            co_await write;
            if (!alive) co_return;
            auto show = m_dialogs->ShowInfoDialogAsync(
                QStringLiteral("Export Successful"),
                QStringLiteral("Successfully exported %1 %2 to:\n%3").arg(count).arg(nouns.Plural, *path), m_owner);
            co_await show;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && alive) {
            auto report = ReportFailureAsync(failure, QStringLiteral("exporting ") + Nouns().Plural);
            co_await report;
        }
    }

    // The answer is dropped because only closing depends on it; here the dirty flag shows whether
    // something is still unsaved.
    QCoro::Task<void> ExecuteSaveItemsCmd() {
        auto save = TrySaveItemsAsync();
        co_await save;
    }

    QCoro::Task<void> ExecuteCloseWindowCmd() {
        const QPointer<QObject> alive(this);
        std::exception_ptr failure;
        try {
            if (!m_isDirty) {
                CloseRequested.Raise();
                co_return;
            }
            auto ask = m_dialogs->ShowYesNoCancelDialogAsync(UnsavedChangesTitle, UnsavedChangesMessage, m_owner);
            const MessageDialogs::MessageDialogResponse answer = co_await ask;
            if (!alive || answer == MessageDialogs::MessageDialogResponse::Cancel) co_return;
            if (answer == MessageDialogs::MessageDialogResponse::Yes) {
                auto save = TrySaveItemsAsync();
                const bool saved = co_await save;
                // A save that failed, left rows out or was overtaken by an edit cancels the
                // closing, so nothing is lost with the window.
                if (!alive || !saved) co_return;
            }
            // Reached after a complete save or after the answer No, which discards the changes.
            CloseRequested.Raise();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && alive) {
            auto report = m_failureReporter->ReportAsync(
                failure, QStringLiteral("closing the ") + Nouns().Singular + QStringLiteral(" editor"), m_owner);
            co_await report;
        }
    }

    // Logs the failure through the reporter, then shows "The following error occurred while
    // <operation>:", a blank line and the failure's message in an error box over the editor.
    QCoro::Task<void> ReportFailureAsync(std::exception_ptr failure, QString operation) {
        const QString message = MessageDialogs::OperationFailureReporter::MessageOf(failure);
        m_failureReporter->Log(operation, message, failure);
        auto show = m_failureReporter->ShowErrorAsync(
            QStringLiteral("The following error occurred while ") + operation + QStringLiteral(":\r\n\r\n") + message,
            m_owner);
        co_await show;
    }

    // Not owned: the pointer turns null if the widget is destroyed first, so a dialog opened later
    // gets no dangling parent.
    QPointer<QWidget> m_owner;
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> m_dialogs;
    std::shared_ptr<MessageDialogs::IOperationFailureReporter> m_failureReporter;
    std::shared_ptr<Services::Interfaces::ICsvFilePicker> m_filePicker;

    ObservableList<RowPtr> m_items;
    // Holds plain addresses that do not keep rows alive, so entries must be erased when a row
    // leaves the list.
    std::unordered_set<const TObservable*> m_untouchedNewRows;
    std::unordered_map<const TObservable*, EventSubscription<std::string>> m_rowSubscriptions;
    RowPtr m_selectedItem;
    int m_changeCounter = 0;
    bool m_isDirty = false;
    Event<> m_itemAdded;

    std::unique_ptr<RelayCommand<>> m_addItemCmd;
    std::unique_ptr<AsyncCommand<std::any>> m_deleteItemCmd;
    std::unique_ptr<AsyncCommand<>> m_importItemsCmd;
    std::unique_ptr<AsyncCommand<>> m_exportItemsCmd;
    std::unique_ptr<AsyncCommand<>> m_saveItemsCmd;
    std::unique_ptr<AsyncCommand<>> m_closeWindowCmd;
    // Declared last and therefore destroyed first, before the commands and the list that the
    // handlers use. Keep the two subscriptions below those members.
    EventSubscription<std::string> m_ownChanges;
    EventSubscription<ListChange<RowPtr>> m_itemsChanges;
};

} // namespace Lumo::Dialogs::SwissEph::ViewModels
