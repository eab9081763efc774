/*
 * Builds a chart view model over the test environment's services, shows it in a chart window and
 * lets the test answer the questions that window raises. A test calls Natal, Mundane or Transit,
 * passes the result to Open and then finds controls with Get. Services puts the fixture's question
 * box into the services, so a question suspends its caller until the test calls Answer. The
 * fixture owns both the view model and the window, and the window must go first because it holds a
 * plain pointer to the view model.
 */
#pragma once
// What the chart-window tests share: a question box the test answers, and a fixture that opens real
// chart view models (over the in-memory chart services) in a real chart window.
#include "ChartTestEnvironment.h"

#include "App/Resources/AppTheme.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Charts.Windows/ChartWindow.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "SwissEphemeris/Location.h"
#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <vector>

namespace ChartWindowTests {

using namespace ChartTests;
using Lumo::Controls::Charts::ChartWindow;
using Lumo::MessageDialogs::MessageDialogResponse;
using Lumo::PresentationServices::ThemeVariant;

// Yes/No/Cancel questions wait until the test answers them.
class FakeQuestions final : public Lumo::MessageDialogs::IShowMessageDialogService {
public:
    struct Question {
        QString Title;
        QString Message;
        QWidget* Owner = nullptr;
    };
    // Grows with each Yes/No/Cancel question and is not cleared by Answer, so a test can check the
    // count, texts and owner afterwards. The other dialogs are not recorded.
    std::vector<Question> Asked;

    QCoro::Task<void> ShowErrorDialogAsync(QString, QString, QWidget*) override { co_return; }
    QCoro::Task<void> ShowInfoDialogAsync(QString, QString, QWidget*) override { co_return; }
    // Answered at once with No, so this kind of question does not wait for the test.
    QCoro::Task<MessageDialogResponse> ShowYesNoDialogAsync(QString, QString, QWidget*) override {
        co_return MessageDialogResponse::No;
    }
    // Records the question, then suspends on a fresh completion source. Only the latest question
    // can be answered: asking again replaces m_pending, and Answer no longer reaches the earlier
    // one.
    QCoro::Task<MessageDialogResponse> ShowYesNoCancelDialogAsync(QString title, QString message,
                                                                  QWidget* owner) override {
        Asked.push_back({title, message, owner});
        m_pending = std::make_shared<Lumo::TaskCompletionSource<MessageDialogResponse>>();
        // The coroutine keeps its own reference, so the source outlives the moment when Answer
        // empties m_pending.
        const auto pending = m_pending;
        co_return co_await pending->Task();
    }
    bool IsAsking() const { return m_pending != nullptr; }
    // Needs an open question (IsAsking is true), since the pending source is used without a null
    // check.
    void Answer(MessageDialogResponse response) {
        // Emptied before the result is set: the resumed code may ask its next question straight
        // away, and that new pending source must not be wiped out afterwards.
        auto pending = std::move(m_pending);
        pending->SetResult(response);
        TestSupport::ProcessEvents();
    }

private:
    std::shared_ptr<Lumo::TaskCompletionSource<MessageDialogResponse>> m_pending;
};

inline std::shared_ptr<SE::Location> NewYork() {
    return std::make_shared<SE::Location>("New York", "America/New_York", 40.7, -74.0, 10.0);
}

class ChartWindowFixture : public ::testing::Test {
protected:
    // The order matters: the window goes while its data context is still alive, its remaining
    // events run, and only then is the view model released. The last call lets the environment
    // finish what that release left behind.
    ~ChartWindowFixture() override {
        delete window.data();
        TestSupport::ProcessEvents();
        chart.reset();
        ChartEnvironment::Process();
    }

    // The optional overrides are read at this moment, so a test sets presentation or listEditors
    // before it builds its chart.
    VM::ChartWindowServices Services() const {
        auto services = env.Services();
        services.ShowMessageDialogService = questions;
        if (presentation) services.Presentation = presentation;
        if (listEditors) services.ListEditors = listEditors;
        return services;
    }
    // Takes the services as a parameter so that a test can change its copy first; the overload
    // without arguments uses the fixture's own set.
    std::unique_ptr<VM::ChartViewModelBase> Natal(VM::ChartWindowServices services) {
        return VM::NatalChartViewModel::Create(
            std::move(services), Lumo::ChartContracts::NatalChartParams(env.Record, env.Record->NatalDateTime(),
                                                                        SE::ZodiacSystem::Tropical,
                                                                        SE::CoordinateOrigin::Geocentric,
                                                                        SE::ReferencePlane::Ecliptic));
    }
    std::unique_ptr<VM::ChartViewModelBase> Natal() { return Natal(Services()); }
    // Moment and place are fixed, so results do not depend on when or where the tests run; only
    // the reference plane varies.
    std::unique_ptr<VM::ChartViewModelBase> Mundane(SE::ReferencePlane plane = SE::ReferencePlane::Ecliptic) {
        return VM::MundaneChartViewModel::Create(
            Services(), Lumo::ChartContracts::MundaneChartParams(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), NewYork(),
                                                                 SE::ZodiacSystem::Tropical,
                                                                 SE::CoordinateOrigin::Geocentric, plane),
            std::nullopt, std::vector<double>{0, 90});
    }
    // Combines a fixed transit moment with the environment's natal record, which is the same
    // record Natal uses.
    std::unique_ptr<VM::ChartViewModelBase> Transit() {
        return VM::TransitChartViewModel::Create(
            Services(), Lumo::ChartContracts::TransitChartParams(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), NewYork(),
                                                                 SE::ZodiacSystem::Tropical,
                                                                 SE::CoordinateOrigin::Geocentric,
                                                                 SE::ReferencePlane::Ecliptic, env.Record,
                                                                 env.Record->NatalDateTime()),
            std::nullopt, std::nullopt, std::vector<double>{0, 90});
    }

    // Opens the chart in a new window, calculated and shown.
    ChartWindow& Open(std::unique_ptr<VM::ChartViewModelBase> viewModel) {
        chart = std::move(viewModel);
        // Settled before the window exists, so the window is bound to a view model that has
        // finished its first work.
        env.Settle();
        window = new ChartWindow();
        // The window gets a plain pointer while the fixture keeps ownership. Open is meant for one
        // call per test, as the destructor deletes only the latest window.
        window->SetDataContext(chart.get());
        TestSupport::ShowAndWait(*window);
        return *window;
    }

    // Needs Open to have run, because it dereferences the window. The type defaults to QWidget for
    // controls whose class does not matter.
    template <class T = QWidget>
    T& Get(const char* automationId) {
        return TestSupport::Require<T>(*window, QString::fromLatin1(automationId));
    }

    // Declared first, so the theme is in place before the other members are built and is destroyed
    // after them.
    Orrivel::AppTheme look{ThemeVariant::Light};
    ChartEnvironment env;
    std::shared_ptr<FakeQuestions> questions = std::make_shared<FakeQuestions>();
    // The wheel's real look and texts instead of the fakes' (for pictures).
    std::shared_ptr<VM::IChartPresentation> presentation;
    // The application's list editors instead of the fakes' (the panels then list bodies and aspects).
    std::shared_ptr<VM::IChartListEditors> listEditors;
    std::unique_ptr<VM::ChartViewModelBase> chart;
    // A QPointer turns null if the window is destroyed during a test, which keeps the delete in
    // the destructor valid.
    QPointer<ChartWindow> window;
};

} // namespace ChartWindowTests
