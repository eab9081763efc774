/*
 * Lets a test script each outcome the editors can meet and read back what they asked for. The
 * asynchronous fakes share one pattern: the test fills public fields first, then the call notes
 * its arguments and ends at once with the scripted value or exception. Two calls can be held open
 * instead, a yes/no/cancel question through `Held` and a save through `Gate`, and the editor stays
 * suspended until the test completes them. Queued answers are used up in order, after which No or
 * Cancel is given. The fakes do not clear their records, so a test with several cases must do it.
 */
#pragma once
// Services the editor tests answer for the user and the files: message boxes with scripted answers,
// collections whose save can be held open, fail or merge in what "another program" wrote, CSV
// exchange, file pickers, the ambiguous-time question and a zone lookup by longitude.
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsExchangeService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsDataService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsExchangeService.h"
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"
#include "Dialogs.SwissEph/Services/Interfaces/ICsvFilePicker.h"
#include "Dialogs.SwissEph/Services/Interfaces/IShowAmbiguousTimeDialogService.h"
#include "GeoTimeZone/ITimeZoneLookup.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace EditorTests {

using Lumo::MessageDialogs::MessageDialogResponse;

// One message box as it was requested. The owner is a plain pointer, kept for comparison only.
struct Box {
    QString Kind; // "Error", "Info", "YesNo", "YesNoCancel"
    QString Title;
    QString Message;
    QWidget* Owner = nullptr;
};

class FakeDialogs final : public Lumo::MessageDialogs::IShowMessageDialogService {
public:
    std::vector<Box> Boxes;
    std::deque<MessageDialogResponse> YesNoAnswers;       // then No
    std::deque<MessageDialogResponse> YesNoCancelAnswers; // then Cancel
    // While set, a yes/no/cancel question stays open until the test completes Held.
    bool HoldQuestions = false;
    std::vector<Lumo::TaskCompletionSource<MessageDialogResponse>> Held;

    // Returns copies in the order the boxes were shown, so the result outlives a clearing of
    // `Boxes`.
    std::vector<Box> OfKind(const QString& kind) const {
        std::vector<Box> result;
        for (const auto& box : Boxes)
            if (box.Kind == kind) result.push_back(box);
        return result;
    }

    // Finishes at once, as if the user had dismissed the box, so the awaiting editor goes straight
    // on.
    QCoro::Task<void> ShowErrorDialogAsync(QString title, QString message, QWidget* owner) override {
        Boxes.push_back({"Error", title, message, owner});
        co_return;
    }
    QCoro::Task<void> ShowInfoDialogAsync(QString title, QString message, QWidget* owner) override {
        Boxes.push_back({"Info", title, message, owner});
        co_return;
    }
    QCoro::Task<MessageDialogResponse> ShowYesNoDialogAsync(QString title, QString message, QWidget* owner) override {
        Boxes.push_back({"YesNo", title, message, owner});
        MessageDialogResponse answer = MessageDialogResponse::No;
        // Each queued answer serves one question. With only Yes queued, the first question gets
        // Yes and the second gets No.
        if (!YesNoAnswers.empty()) {
            answer = YesNoAnswers.front();
            YesNoAnswers.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<MessageDialogResponse> ShowYesNoCancelDialogAsync(QString title, QString message,
                                                                  QWidget* owner) override {
        Boxes.push_back({"YesNoCancel", title, message, owner});
        // Tested before the queue, so a held question uses up no queued answer.
        if (HoldQuestions) {
            Lumo::TaskCompletionSource<MessageDialogResponse> answer;
            // Stored before the await, or the test would have nothing to complete. The stored copy
            // and the local one share one completion, so setting the result on the copy resumes
            // this call.
            Held.push_back(answer);
            co_return co_await answer.Task();
        }
        MessageDialogResponse answer = MessageDialogResponse::Cancel;
        if (!YesNoCancelAnswers.empty()) {
            answer = YesNoCancelAnswers.front();
            YesNoCancelAnswers.pop_front();
        }
        co_return answer;
    }
};

// A collection whose save returns what it was given, less the names "another program" deleted,
// followed by the records it added; a save can be held open or made to fail.
template <class T, class Interface>
class FakeCollection final : public Interface {
public:
    using Ptr = std::shared_ptr<T>;
    using ItemList = std::vector<Ptr>;

    // Holds what was handed over at each attempt, including saves that fail or are still held
    // open.
    std::vector<ItemList> Saves;
    std::set<std::string> DeletedElsewhere;
    ItemList AddedElsewhere;
    std::optional<std::string> Failure;
    std::optional<Lumo::TaskCompletionSource<void>> Gate;

    Lumo::ObservableList<Ptr>& Items() override { return m_items; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    // The steps run in a fixed order: record, wait at the gate, fail, merge. Failure and the other
    // program's changes are read after the gate, so a test can still set them while a save is
    // held.
    QCoro::Task<ItemList> SaveAsync(ItemList items) override {
        Saves.push_back(items);
        if (Gate) {
            // Waits on a copy, so the call does not depend on `Gate` staying set while it is
            // suspended.
            auto gate = *Gate;
            co_await gate.Task();
        }
        if (Failure) throw Lumo::IOException(*Failure);
        // With a, b and c given, b deleted and z added, the result is a, c, z. Names are matched
        // exactly, and the kept items are the same objects that were passed in. The collection's
        // own list is left alone.
        ItemList merged;
        for (auto& item : items)
            if (!DeletedElsewhere.contains(item->Name())) merged.push_back(item);
        for (auto& item : AddedElsewhere) merged.push_back(item);
        co_return merged;
    }

private:
    Lumo::ObservableList<Ptr> m_items;
};

template <class T, class Interface>
class FakeExchange final : public Interface {
public:
    using ItemList = std::vector<std::shared_ptr<T>>;
    ItemList ToRead;
    bool ReadAsWindows1252 = false;
    std::optional<std::string> ReadFailure;
    std::optional<std::string> WriteFailure;
    std::vector<std::pair<std::filesystem::path, ItemList>> Written;
    std::vector<std::filesystem::path> Read;

    QCoro::Task<Lumo::AppServices::SwissEph::ReferenceData::Interfaces::CsvReadResult<T>>
    ReadCsvAsync(std::filesystem::path filePath) override {
        // Recorded before the failure, so a read that fails still shows up here.
        Read.push_back(filePath);
        if (ReadFailure) throw Lumo::FormatException(*ReadFailure);
        co_return Lumo::AppServices::SwissEph::ReferenceData::Interfaces::CsvReadResult<T>{ToRead, ReadAsWindows1252};
    }
    QCoro::Task<void> WriteCsvAsync(std::filesystem::path filePath, ItemList items) override {
        // Thrown before recording, unlike in the read, so `Written` lists only exports that
        // succeeded.
        if (WriteFailure) throw Lumo::IOException(*WriteFailure);
        Written.emplace_back(filePath, items);
        co_return;
    }
};

using FakeLocations = FakeCollection<Lumo::SwissEphemeris::Location,
                                     Lumo::AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService>;
using FakeNatalRecords =
    FakeCollection<Lumo::SwissEphemeris::NatalRecord,
                   Lumo::AppServices::SwissEph::ReferenceData::Interfaces::INatalRecordsDataService>;
using FakeLocationsExchange =
    FakeExchange<Lumo::SwissEphemeris::Location,
                 Lumo::AppServices::SwissEph::ReferenceData::Interfaces::ILocationsExchangeService>;
using FakeNatalRecordsExchange =
    FakeExchange<Lumo::SwissEphemeris::NatalRecord,
                 Lumo::AppServices::SwissEph::ReferenceData::Interfaces::INatalRecordsExchangeService>;

// What a picker was asked for. An open request leaves the suggested name and the extension empty.
struct PickerCall {
    QString Title;
    QList<Lumo::Dialogs::SwissEph::Services::Interfaces::FileTypeFilter> Filters;
    QString SuggestedFileName;
    QString DefaultExtension;
};

// An empty answer stands for a cancelled picker. Answers are not used up: the same path is given
// until the test changes it.
class FakePicker final : public Lumo::Dialogs::SwissEph::Services::Interfaces::ICsvFilePicker {
public:
    std::optional<QString> OpenAnswer;
    std::optional<QString> SaveAnswer;
    std::vector<PickerCall> Calls;

    QCoro::Task<std::optional<QString>>
    PickFileToOpenAsync(QWidget*, QString title,
                        QList<Lumo::Dialogs::SwissEph::Services::Interfaces::FileTypeFilter> filters) override {
        Calls.push_back({title, filters, {}, {}});
        co_return OpenAnswer;
    }
    QCoro::Task<std::optional<QString>>
    PickFileToSaveAsync(QWidget*, QString title, QString suggestedFileName, QString defaultExtension,
                        Lumo::Dialogs::SwissEph::Services::Interfaces::FileTypeFilter filter) override {
        // The single filter is put in a list so that tests read open and save requests alike.
        Calls.push_back({title, {filter}, suggestedFileName, defaultExtension});
        co_return SaveAnswer;
    }
};

class FakeAmbiguousTime final : public Lumo::Dialogs::SwissEph::Services::Interfaces::IShowAmbiguousTimeDialogService {
public:
    using Response = Lumo::Dialogs::SwissEph::Services::AmbiguousTimeDialogResponse;
    std::deque<Response> Answers; // then Cancel
    std::vector<QString> AskedFor;

    QCoro::Task<Response> ShowAmbiguousTimeDialogAsync(QWidget*, QString name, Lumo::SwissEphemeris::WallClockDateTime,
                                                       Lumo::SwissEphemeris::LocalTimeInspection) override {
        // Only the name is kept, which is enough to count the questions and see which record each
        // was about.
        AskedFor.push_back(name);
        Response answer = Response::Cancel;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        co_return answer;
    }
};

// West of 60° W is New York's zone, east of 100° E Tokyo's, in between UTC; out of range throws as
// the real lookup does.
class FakeZones final : public Lumo::GeoTimeZone::ITimeZoneLookup {
public:
    // Mutable because the lookup is const but still has to count.
    mutable int Lookups = 0;
    std::string GetTimeZoneId(double latitude, double longitude) const override {
        ++Lookups;
        // Written as "not inside the range" because comparisons with NaN are false: NaN therefore
        // fails the inner test and throws, while a check for "outside" would let it through.
        if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180))
            throw Lumo::ArgumentOutOfRangeException("Coordinates out of range.", "latitude");
        // Both limits belong to the outer zones. Longitude −74 gives New York, 10 gives UTC and
        // 100 gives Tokyo; latitude has no influence once it is in range.
        if (longitude <= -60) return "America/New_York";
        if (longitude >= 100) return "Asia/Tokyo";
        return "Etc/UTC";
    }
};

} // namespace EditorTests
