// Widget bindings over view-model paths, driven with real key and pointer events.
#include "PresentationServices/Binding/Binding.h"
#include "PresentationServices/Binding/CommandBinding.h"

#include "BindingTestModels.h"
#include "Common/TaskCompletionSource.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/WindowTest.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;
using namespace Lumo::PresentationServices;
using namespace BindingTestModels;
using namespace TestSupport;
using Lumo::Logging::LogLevel;

namespace {

// Gives each test a Root already pointing at settings, plus a label and a line edit inside a
// window. The models are declared before the window, so they are destroyed after it, and bindings
// attached to the widgets do not outlive their source.
class BindingTest : public ::testing::Test {
protected:
    BindingTest() {
        // The layout belongs to the window, and adding the two widgets makes them its children, so
        // the raw pointers below need no delete.
        auto* layout = new QVBoxLayout(&window);
        label->setObjectName("RateLabel");
        edit->setObjectName("RateTextBox");
        layout->addWidget(label);
        layout->addWidget(edit);
        root.SetCurrentSettings(&settings);
    }
    // The variant holds a pointer to the root and not a copy, so later changes to the root are
    // seen by the binding.
    QVariant Source() { return QVariant::fromValue(&root); }
    BindingOptions Options(BindingMode mode = BindingMode::OneWay) {
        BindingOptions options;
        options.Mode = mode;
        // Reads the logger member at the time of the call, so a test that replaces the logger must
        // do so before it asks for options.
        options.Logger = logger;
        return options;
    }
    std::vector<RecordingLogger::Entry> Logged(LogLevel level) {
        std::vector<RecordingLogger::Entry> found;
        for (auto& e : logger->Entries())
            if (e.Level == level) found.push_back(e);
        return found;
    }

    Settings settings;
    Settings other;
    Root root;
    QWidget window;
    QLabel* label = new QLabel;
    QLineEdit* edit = new QLineEdit;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
};

// The default number format drops trailing zeros, which is why 1.0 is expected as "1" and 10.0 as
// "10".
QVariant RateText(const QVariant& v) { return QString::number(v.toDouble()); }

// Converts typed text to a number, refusing what is none.
QVariant TextToRate(const QVariant& v) {
    // The flag is needed because a failed conversion returns 0. Without it, a word typed into the
    // box would be written as 0 and then coerced to 0.5 by SetRate.
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    if (!ok) throw FormatException("not a number");
    return d;
}

} // namespace

// A null step counts as "no value" and not as an error: the fallback is shown and nothing is
// logged. Once the step arrives, the binding also follows the new object's own changes.
TEST_F(BindingTest, AMultiStepPathWithANullMiddleStepShowsNoValueUntilTheStepArrives) {
    root.SetCurrentSettings(nullptr);
    auto options = Options();
    options.ToTarget = RateText;
    options.Fallback = QString("—");
    auto* binding = Binding::Bind(BindingTarget::Property(label, "text"), Source(), {SettingsProperty(), RateProperty()},
                                  options);
    EXPECT_EQ(label->text(), "—");
    EXPECT_FALSE(binding->Path().HasValue());
    root.SetCurrentSettings(&settings);
    EXPECT_EQ(label->text(), "1");
    settings.SetRate(2.5);
    EXPECT_EQ(label->text(), "2.5");
    EXPECT_TRUE(logger->Entries().empty());
}

TEST_F(BindingTest, AStepReplacedAtRunTimeMovesTheSubscription) {
    auto options = Options();
    options.ToTarget = RateText;
    Binding::Bind(BindingTarget::Property(label, "text"), Source(), {SettingsProperty(), RateProperty()}, options);
    // Changed before it becomes current, so the 7 in the label must come from reading the new
    // object when the step is replaced.
    other.SetRate(7);
    root.SetCurrentSettings(&other);
    EXPECT_EQ(label->text(), "7");
    settings.SetRate(3);  // the old object no longer reaches the label
    EXPECT_EQ(label->text(), "7");
    other.SetRate(8);
    EXPECT_EQ(label->text(), "8");
}

// The edit is bound to editingFinished, so the source is written when Return is pressed and not on
// each key. The value 50 is clamped to 10 by SetRate, and the box must then show 10 instead of
// what was typed.
TEST_F(BindingTest, TwoWayWithACoercingSetterShowsTheCoercedValue) {
    auto options = Options(BindingMode::TwoWay);
    options.ToTarget = RateText;
    options.ToSource = TextToRate;
    Binding::Bind(BindingTarget::Property(edit, "text", SIGNAL(editingFinished())), Source(),
                  {SettingsProperty(), RateProperty()}, options);
    ShowAndWait(window);
    EXPECT_EQ(edit->text(), "1");
    // With the old text selected, typing replaces it; otherwise the new digits would be joined to
    // the "1" already there.
    edit->selectAll();
    TypeText(*edit, "4.25");
    PressKey(*edit, Qt::Key_Return);
    EXPECT_EQ(settings.Rate(), 4.25);
    edit->selectAll();
    TypeText(*edit, "50");
    PressKey(*edit, Qt::Key_Return);
    EXPECT_EQ(settings.Rate(), 10.0);
    EXPECT_EQ(edit->text(), "10");  // read back after the write
}

// The four cases fail for different reasons, but the outcome is the same: the model is untouched,
// one warning is logged and the box shows the model's value again.
TEST_F(BindingTest, RefusedWritesLeaveTheSourceAndPutItsValueBackIntoTheWidget) {
    struct Case {
        const char* name;
        PropertyDescriptorPtr property;
        QVariant written;  // what the widget hands over
        QString expectedShown;
    };
    const std::vector<Case> cases = {
        {"no setter", TitleProperty(), QString("Solar Arc"), "Primary Directions"},
        {"nothing into a required number", MaxYearsProperty(), QVariant(), "100"},
        {"a wrong type", MaxYearsProperty(), QString("ninety"), "100"},
        {"a wrong type into an optional", OrbProperty(), QString("wide"), "2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own logger so that exactly one warning can be expected; Options below
        // picks up the new one.
        logger = std::make_shared<RecordingLogger>();
        QVariant widgetValue;
        QLineEdit box;
        std::function<void()> notify;
        // A custom target takes a function that shows a value, one that reads it and one that
        // subscribes to changes. Splitting them lets the test hand over a variant, such as an
        // empty one, that a line edit could not produce from its text.
        auto target = BindingTarget::Custom(
            &box, [&](const QVariant& v) { box.setText(v.toString()); }, [&] { return widgetValue; },
            [&](QObject*, std::function<void()> changed) {
                // Keeps the callback so that the test can play the part of the widget's change
                // signal.
                notify = changed;
                return QMetaObject::Connection();
            });
        auto* binding = Binding::Bind(target, Source(), {SettingsProperty(), c.property}, Options(BindingMode::TwoWay));
        widgetValue = c.written;
        // Puts a different text into the box first, so finding the model's value there afterwards
        // proves that it was written back.
        box.setText("typed");
        notify();
        EXPECT_EQ(box.text(), c.expectedShown);
        EXPECT_EQ(settings.Title(), "Primary Directions");
        EXPECT_EQ(settings.MaxYears(), 100);
        EXPECT_EQ(settings.Orb(), 2.5);
        const auto warnings = Logged(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].Template, "Binding {Path} could not write {Property}");
        // Ends the binding while the local variables that its functions captured by reference
        // still exist.
        delete binding;
    }
}

// The counterpart to the refused write into MaxYears: the same empty variant is accepted here
// because the property is optional. The display function turns an invalid variant into "none",
// which makes the read-back visible.
TEST_F(BindingTest, NothingIntoAnOptionalEmptiesIt) {
    QVariant widgetValue;
    QLineEdit box;
    std::function<void()> notify;
    auto target = BindingTarget::Custom(
        &box, [&](const QVariant& v) { box.setText(v.isValid() ? v.toString() : QString("none")); },
        [&] { return widgetValue; },
        [&](QObject*, std::function<void()> changed) {
            notify = changed;
            return QMetaObject::Connection();
        });
    auto* binding = Binding::Bind(target, Source(), {SettingsProperty(), OrbProperty()}, Options(BindingMode::TwoWay));
    EXPECT_EQ(box.text(), "2.5");
    widgetValue = QVariant();
    // Pushes the widget's value directly, without going through the stored change callback.
    binding->UpdateSource();  // a cleared box commits "no value"
    EXPECT_EQ(settings.Orb(), std::nullopt);
    EXPECT_EQ(box.text(), "none");
    EXPECT_TRUE(logger->Entries().empty());
}

// The exception must not leave Bind. The label gets the fallback just as for a null step, but here
// an error is logged, naming the whole path and the property that failed.
TEST_F(BindingTest, AGetterThatThrowsIsContainedAndLogged) {
    auto options = Options();
    options.Fallback = QString("unavailable");
    Binding::Bind(BindingTarget::Property(label, "text"), Source(), {SettingsProperty(), BrokenProperty()}, options);
    EXPECT_EQ(label->text(), "unavailable");
    const auto errors = Logged(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Message, "Binding Settings.Broken could not read Broken");
}

TEST_F(BindingTest, OnlyTheBoundNamesOrAnEmptyNameCauseARead) {
    auto options = Options();
    options.ToTarget = RateText;
    auto* binding =
        Binding::Bind(BindingTarget::Property(label, "text"), Source(), {SettingsProperty(), RateProperty()}, options);
    // Reads made while binding are taken as the baseline, so the checks below count only what the
    // announcements cause.
    const int reads = binding->Path().ReadCount();
    settings.SetMaxYears(120);
    settings.ChangeTitle("Other");
    // The root does have a place in the path, but only under the name "Settings", so this name is
    // ignored.
    root.Announce("Title");
    EXPECT_EQ(binding->Path().ReadCount(), reads);
    // Only the last step is read again, which adds one; the empty name on the root then adds two
    // more, giving three in total.
    settings.Announce("Rate");
    EXPECT_EQ(binding->Path().ReadCount(), reads + 1);
    root.Announce("");  // everything may have changed: both steps are read again
    EXPECT_EQ(binding->Path().ReadCount(), reads + 3);
}

TEST_F(BindingTest, TheBindingEndsWithItsWidgetAndOutlivesNoSource) {
    // Has no parent, so the test can delete it while the source lives on.
    auto* box = new QCheckBox;
    auto options = Options();
    // The comparison is strict: the initial rate of 1.0 leaves the box unchecked and 2 checks it.
    options.ToTarget = [](const QVariant& v) { return v.toDouble() > 1.0; };
    Binding::Bind(BindingTarget::Property(box, "checked"), Source(), {SettingsProperty(), RateProperty()}, options);
    EXPECT_FALSE(box->isChecked());
    settings.SetRate(2);
    EXPECT_TRUE(box->isChecked());
    delete box;
    settings.SetRate(3);  // nothing is left subscribed to reach the deleted box
    {
        auto transient = std::make_unique<Settings>();
        root.SetCurrentSettings(transient.get());
        Binding::Bind(BindingTarget::Property(label, "text"), Source(), {SettingsProperty(), TitleProperty()}, Options());
        EXPECT_EQ(label->text(), "Primary Directions");
    }
    // The root still holds the old address until this call. Replacing the step must not touch the
    // destroyed object, and with no fallback set the label becomes empty.
    root.SetCurrentSettings(nullptr);  // the binding let go of the destroyed object
    EXPECT_EQ(label->text(), "");
}

// The path has a single step, and the model derives from ObservableObject, unlike the other models
// here, which use ObservableQObject. Both directions are tried: a click changes the model, then
// the model changes the box.
TEST_F(BindingTest, ATwoWayCheckBoxFollowsClicks) {
    bool flag = false;
    struct Flag : ObservableObject {
        bool value = false;
        bool Value() const { return value; }
        void SetValue(bool v) { SetProperty(value, v, "Value"); }
    } model;
    static const auto valueProperty = MakeProperty<Flag>("Value", &Flag::Value, &Flag::SetValue);
    auto* box = new QCheckBox("Show latitude");
    window.layout()->addWidget(box);
    Binding::Bind(BindingTarget::Property(box, "checked"), QVariant::fromValue(&model), {valueProperty},
                  Options(BindingMode::TwoWay));
    ShowAndWait(window);
    Click(*box);
    EXPECT_TRUE(model.Value());
    model.SetValue(false);
    EXPECT_FALSE(box->isChecked());
    (void)flag;
}

TEST(CommandBindingTest, TheButtonIsEnabledWhileTheCommandCanExecuteAndClicksExecuteIt) {
    bool allowed = false;
    int runs = 0;
    // Both functions capture by reference, so the test steers the command through allowed and
    // counts its executions in runs.
    RelayCommand<> command([&](const std::monostate&) { ++runs; }, [&](const std::monostate&) { return allowed; });
    QWidget window;
    auto* button = new QPushButton("Save", &window);
    CommandBinding::Bind(button, command);
    ShowAndWait(window);
    EXPECT_FALSE(button->isEnabled());
    Click(*button);
    EXPECT_EQ(runs, 0);
    allowed = true;
    // Setting the plain bool tells nobody. The button is enabled only once the command announces
    // that its answer may have changed.
    command.NotifyCanExecuteChanged();
    EXPECT_TRUE(button->isEnabled());
    Click(*button);
    EXPECT_EQ(runs, 1);
}

TEST(CommandBindingTest, AnAsyncCommandDisablesItsActionWhileItRunsAndTakesTheParameter) {
    // Lets the test decide when the command ends: the coroutine waits on this task until SetResult
    // is called.
    TaskCompletionSource<void> finish;
    std::vector<int> parameters;
    AsyncCommand<int> command([&](int p) -> QCoro::Task<void> {
        parameters.push_back(p);
        co_await finish.Task();
    });
    QMenu menu;
    QAction* action = menu.addAction("Remove");
    int selected = 3;
    auto* binding = CommandBinding::Bind<int>(action, command, [&] { return selected; });
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    // The parameter is recorded before the wait, so it is already there although the command has
    // not finished.
    EXPECT_EQ(parameters, std::vector<int>{3});
    EXPECT_FALSE(action->isEnabled());
    action->trigger();  // ignored while running
    EXPECT_EQ(parameters.size(), 1u);
    finish.SetResult();
    // Gives the resumed command a chance to finish and the action to be enabled again before it is
    // checked.
    ProcessEvents();
    EXPECT_TRUE(action->isEnabled());
    selected = 5;
    // Changing the local variable raises no notification, so the binding is told to look again
    // before the next trigger, which must pass 5.
    binding->Refresh();
    action->trigger();
    EXPECT_EQ(parameters, (std::vector<int>{3, 5}));
}

// The binding refers to a command it does not own. After the command is gone, both Refresh and
// Invoke must cope with its absence: one disables the button, the other does nothing.
TEST(CommandBindingTest, ACommandDestroyedBeforeItsButtonLeavesTheButtonDisabled) {
    QPushButton button("Close");
    auto command = std::make_unique<RelayCommand<>>([](const std::monostate&) {});
    auto* binding = CommandBinding::Bind(&button, *command);
    EXPECT_TRUE(button.isEnabled());
    command.reset();
    binding->Refresh();
    EXPECT_FALSE(button.isEnabled());
    binding->Invoke();  // nothing to call, nothing happens
}
