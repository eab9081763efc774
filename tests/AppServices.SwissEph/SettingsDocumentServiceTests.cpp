// The document base on a store whose loads and writes the test controls.
#include "AppServices.SwissEph/SettingsDocumentService.h"
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"

#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <filesystem>
#include <mutex>

using namespace Lumo::AppServices::SwissEph;
using TestSupport::Await;

namespace {

// The default of 0 differs from the 7 that the service under test starts with, so an expectation
// on 7 shows that the service's own default is in place.
struct Doc {
    int Value = 0;
};

// Tests set these fields through a raw pointer while the service owns the store. The gates let a
// test hold an operation half done and look at the service meanwhile. Nothing but the load counter
// is atomic, so the gates, the error and the written list belong to the test's thread.
class ControlledStore final : public Lumo::Infrastructure::Interfaces::IJsonFileStore<Doc> {
public:
    // What the next load gives; it completes when `LoadGate` is set (at once when it is not).
    std::optional<Doc> NextLoad;
    // Works once: the load that throws it also clears it, so the next load succeeds without the
    // test resetting anything.
    std::exception_ptr NextLoadError;
    // Stays set after it is opened, unlike the write gate. A later load awaits a task that is
    // already complete and goes straight on.
    std::optional<Lumo::TaskCompletionSource<void>> LoadGate;
    std::atomic<int> LoadCalls{0};

    // A write waits for `WriteGate` when set; `FailNextWrite` makes the next write throw.
    std::optional<Lumo::TaskCompletionSource<void>> WriteGate;
    bool FailNextWrite = false;
    std::vector<int> Written;

    const std::filesystem::path& FilePath() const override { return m_path; }
    std::optional<Doc> Load() override { return NextLoad; }

    QCoro::Task<std::optional<Doc>> LoadAsync(std::stop_token = {}) override {
        ++LoadCalls;
        if (LoadGate) {
            auto wait = LoadGate->Task();
            co_await wait;
        }
        // The error is checked after the gate, so several callers can gather behind one load
        // before it fails.
        if (NextLoadError) std::rethrow_exception(std::exchange(NextLoadError, nullptr));
        co_return NextLoad;
    }

    QCoro::Task<void> SaveAsync(Doc value, std::stop_token = {}) override {
        if (WriteGate) {
            // The gate is copied and then removed before waiting, so it holds exactly one write;
            // writes that follow find no gate. A test must therefore take its own copy before it
            // starts the save, because the optional is empty afterwards. Both copies complete the
            // same task.
            auto gate = *WriteGate;
            WriteGate.reset();
            auto wait = gate.Task();
            co_await wait;
        }
        // Throws before the value is recorded, so a failed write leaves no trace in the written
        // list.
        if (std::exchange(FailNextWrite, false)) throw Lumo::IOException("disk full");
        Written.push_back(value.Value);
    }

    // Ignores the write gate, since a synchronous write has nothing to await. It shares the
    // failure flag and the written list with the asynchronous one, which lets a test check the
    // order across both kinds.
    void Save(Doc value) override {
        if (std::exchange(FailNextWrite, false)) throw Lumo::IOException("disk full");
        Written.push_back(value.Value);
    }

private:
    std::filesystem::path m_path = "test.json";
};

class TestDocumentService final : public SettingsDocumentService<Doc> {
public:
    TestDocumentService(std::unique_ptr<ControlledStore> store, std::shared_ptr<Lumo::Logging::ILogger> logger)
        : SettingsDocumentService<Doc>(Doc{7}, std::move(store), std::move(logger)) {}

protected:
    std::string DocumentDescription() const override { return "test settings"; }
    // Gives loading something visible to correct: a stored -5 becomes 0.
    void Sanitize(Doc& document) const override {
        if (document.Value < 0) document.Value = 0;
    }
    // A plain copy is a full clone here because the document holds nothing but an int.
    Doc Clone(const Doc& document) const override { return document; }
};

class SettingsDocumentServiceTest : public ::testing::Test {
protected:
    SettingsDocumentServiceTest() {
        auto owned = std::make_unique<ControlledStore>();
        // The raw pointer has to be taken before ownership moves into the service.
        store = owned.get();
        service = std::make_unique<TestDocumentService>(std::move(owned), logger);
        subscription = Lumo::EventSubscription<>(service->Changed(), [this] { ++changes; });
    }
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    // Not owned; it is valid as long as the service lives.
    ControlledStore* store = nullptr;
    std::unique_ptr<TestDocumentService> service;
    int changes = 0;
    // Declared last so that it is destroyed first, while the service's event and the counter its
    // handler increments still exist.
    Lumo::EventSubscription<> subscription;
};

} // namespace

// The gate keeps the load open while two loads and a save are started. All three must rely on one
// read of the store, and the save must wait for it: it writes 0, the sanitised -5, and not the
// default 7.
TEST_F(SettingsDocumentServiceTest, CallersWhileALoadRunsShareItAndTheReadDocumentIsSanitised) {
    store->LoadGate.emplace();
    store->NextLoad = Doc{-5};
    auto stale = service->Current();
    auto first = service->LoadAsync();
    auto second = service->LoadAsync();
    auto save = service->SaveAsync();
    EXPECT_EQ(store->LoadCalls, 1);
    store->LoadGate->SetResult();
    Await(first);
    Await(second);
    Await(save);
    EXPECT_EQ(store->LoadCalls, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(service->Current()->Value, 0);
    // Compares the two references, not the values: the load put a new object in place instead of
    // editing the old one.
    EXPECT_NE(service->Current(), stale);
    EXPECT_EQ(stale->Value, 7); // a kept reference is stale, not changed
    EXPECT_THAT(store->Written, ::testing::ElementsAre(0));
}

// The store gives no document, so even the object's identity must stay the same.
TEST_F(SettingsDocumentServiceTest, NothingLoadedKeepsTheDefaultObjectAndRaisesNothing) {
    auto before = service->Current();
    Await(service->LoadAsync());
    EXPECT_EQ(service->Current(), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsDocumentServiceTest, AFailedLoadReachesEveryWaiterAndIsTriedAgainNextTime) {
    store->LoadGate.emplace();
    store->NextLoadError = std::make_exception_ptr(Lumo::InvalidOperationException("store broke"));
    auto first = service->LoadAsync();
    auto second = service->LoadAsync();
    auto save = service->SaveAsync();
    store->LoadGate->SetResult();
    EXPECT_THROW(Await(first), Lumo::InvalidOperationException);
    EXPECT_THROW(Await(second), Lumo::InvalidOperationException);
    EXPECT_THROW(Await(save), Lumo::InvalidOperationException);
    EXPECT_TRUE(store->Written.empty()); // a save whose load failed writes nothing
    EXPECT_EQ(service->Current()->Value, 7);

    // The first load used up the error, so this one succeeds. The count of 2 shows that the failed
    // load was not remembered as the result.
    store->NextLoad = Doc{3};
    Await(service->LoadAsync());
    EXPECT_EQ(store->LoadCalls, 2);
    EXPECT_EQ(service->Current()->Value, 3);
}

// The second save would never finish if the failed one kept the gate. It writes 7 because the
// store had no document to load.
TEST_F(SettingsDocumentServiceTest, AFailedWriteReleasesTheGateAndChangesNothing) {
    store->FailNextWrite = true;
    EXPECT_THROW(Await(service->SaveAsync()), Lumo::IOException);
    EXPECT_EQ(service->Current()->Value, 7);
    Await(service->SaveAsync());
    EXPECT_THAT(store->Written, ::testing::ElementsAre(7));
}

// Each save must write the document as it was when the save was called. The edits to 8 and 9
// happen while the first write is held, so a service that read the document only when writing
// would record 9 for the second save too.
TEST_F(SettingsDocumentServiceTest, SavesWaitingBehindASlowWriteAreWrittenInSnapshotOrder) {
    // With the load done beforehand, the first save has only the write gate to wait for.
    Await(service->LoadAsync());
    store->WriteGate.emplace();
    auto gate = *store->WriteGate;
    auto first = service->SaveAsync(); // holds the gate until released
    Await(service->ApplyAsync([](Doc& d) { d.Value = 8; }));
    auto second = service->SaveAsync();
    Await(service->ApplyAsync([](Doc& d) { d.Value = 9; }));
    auto third = service->SaveAsync();
    EXPECT_TRUE(store->Written.empty());
    gate.SetResult();
    Await(first);
    Await(second);
    Await(third);
    EXPECT_THAT(store->Written, ::testing::ElementsAre(7, 8, 9));
}

TEST_F(SettingsDocumentServiceTest, AChangeThatThrowsFailsAtOnceAndRaisesNothing) {
    // There is no await here: the exception must leave the call itself, not the task it would
    // return.
    EXPECT_THROW(service->ApplyAsync([](Doc&) { throw Lumo::ArgumentException("bad change"); }), Lumo::ArgumentException);
    EXPECT_EQ(changes, 0);
}

// During the change, the current document is still the old one, so the result is 7 + 1 = 8. The
// call must also not block on anything held around the change.
TEST_F(SettingsDocumentServiceTest, AChangeMayReadTheCurrentDocument) {
    Await(service->ApplyAsync([this](Doc& d) { d.Value = service->Current()->Value + 1; }));
    EXPECT_EQ(service->Current()->Value, 8);
    EXPECT_EQ(changes, 1);
}

// One subscriber throws the library's exception and the other a standard one; both must be caught
// and logged separately, and the caller's await must not fail. The message is the template with
// its placeholder filled from the document description.
TEST_F(SettingsDocumentServiceTest, ThrowingSubscribersAreLoggedOneByOne) {
    Lumo::EventSubscription<> a(service->Changed(), [] { throw Lumo::IOException("a"); });
    Lumo::EventSubscription<> b(service->Changed(), [] { throw std::runtime_error("b"); });
    Await(service->ApplyAsync([](Doc& d) { d.Value = 1; }));
    EXPECT_EQ(changes, 1);
    auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.Level, Lumo::Logging::LogLevel::Error);
        EXPECT_EQ(entry.Template, "A {SettingsDocument} Changed subscriber threw; the remaining subscribers still run");
        EXPECT_EQ(entry.Message, "A test settings Changed subscriber threw; the remaining subscribers still run");
        EXPECT_TRUE(entry.Exception);
    }
}

// The synchronous pair serves callers that cannot await (an editor reverting while it is destroyed):
// they must finish on the calling thread without an event loop, and keep the order of the saves.
TEST_F(SettingsDocumentServiceTest, TheSynchronousSaveWritesAtOnceAndThrowsItsFailure) {
    Await(service->LoadAsync());
    service->Apply([](Doc& d) { d.Value = 3; });
    // The load found no document and raised nothing, so this one change comes from the synchronous
    // edit.
    EXPECT_EQ(changes, 1);
    service->Save();
    EXPECT_THAT(store->Written, ::testing::ElementsAre(3));
    store->FailNextWrite = true;
    EXPECT_THROW(service->Save(), Lumo::IOException);
    service->Save(); // the failed write released the gate
    EXPECT_THAT(store->Written, ::testing::ElementsAre(3, 3));
}

TEST_F(SettingsDocumentServiceTest, ASynchronousSaveBehindASlowWriteIsQueuedInSnapshotOrder) {
    Await(service->LoadAsync());
    store->WriteGate.emplace();
    auto gate = *store->WriteGate;
    auto first = service->SaveAsync(); // holds the gate until released
    service->Apply([](Doc& d) { d.Value = 8; });
    service->Save(); // returns at once: the gate is taken
    EXPECT_TRUE(store->Written.empty());
    gate.SetResult();
    Await(first);
    // The synchronous save hands back no task to await, so the test runs the event loop until the
    // queued write appears. The limit of 50 turns makes a lost write fail the expectation below
    // instead of hanging.
    for (int turn = 0; turn < 50 && store->Written.size() < 2; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_THAT(store->Written, ::testing::ElementsAre(7, 8));
}

// The value 4 is the proof of order: a save that did not wait for the load would write the default
// 7.
TEST_F(SettingsDocumentServiceTest, ASynchronousSaveBeforeTheLoadWaitsForIt) {
    store->NextLoad = Doc{4};
    service->Save(); // queued behind the load: the file is read before it is overwritten
    Await(service->LoadAsync());
    for (int turn = 0; turn < 50 && store->Written.empty(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_THAT(store->Written, ::testing::ElementsAre(4));
}
