// Number boxes bound through the panels' binding helpers to plain-typed settings: a blank or
// unreadable entry writes nothing, the stored number stays and the box shows it again; a refused
// number (the setting raises itself again) comes back the same way.
#include "Controls.Charts.Panels/PanelBindings.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/WindowTest.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace TestSupport;
using Lumo::Controls::Charts::Panels::PanelBindings;

namespace {

// A technique setting as the directed charts' facets keep it: a rate that must be finite and above 0
// and a year count of 1 to 360; anything else is refused by raising the property again.
class TechniqueSettings final : public Lumo::ObservableObject {
public:
    double UserRate() const { return m_rate; }
    void SetUserRate(double value) {
        if (std::isfinite(value) && value > 0) m_rate = value;
        PropertyChanged().Raise("UserRate");
    }
    std::int32_t MaxYears() const { return m_years; }
    void SetMaxYears(std::int32_t value) {
        if (value >= 1 && value <= 360) m_years = value;
        PropertyChanged().Raise("MaxYears");
    }
    static const Lumo::PropertyDescriptorPtr& UserRateProperty() {
        static const auto d = Lumo::MakeProperty<TechniqueSettings>("UserRate", &TechniqueSettings::UserRate,
                                                                    &TechniqueSettings::SetUserRate);
        return d;
    }
    static const Lumo::PropertyDescriptorPtr& MaxYearsProperty() {
        static const auto d = Lumo::MakeProperty<TechniqueSettings>("MaxYears", &TechniqueSettings::MaxYears,
                                                                    &TechniqueSettings::SetMaxYears);
        return d;
    }

private:
    double m_rate = 1.5;
    std::int32_t m_years = 90;
};

struct NumberBoxTest : ::testing::Test {
    TechniqueSettings settings;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    QWidget window;
    Lumo::Controls::Core::NumericTextBox* rate = new Lumo::Controls::Core::NumericTextBox(&window);
    Lumo::Controls::Core::PositiveIntegerTextBox* years = new Lumo::Controls::Core::PositiveIntegerTextBox(&window);
    QLineEdit* elsewhere = new QLineEdit(&window);
    PanelBindings bindings{logger};

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(rate);
        layout->addWidget(years);
        layout->addWidget(elsewhere);
        const QVariant source = QVariant::fromValue(static_cast<Lumo::ObservableObject*>(&settings));
        bindings.BindNumber(rate, source, {TechniqueSettings::UserRateProperty()}, 0.0, 1000.0);
        bindings.BindPositiveInteger(years, source, {TechniqueSettings::MaxYearsProperty()}, 1, 360);
        ShowAndWait(window);
    }
    void TearDown() override { bindings.Clear(); }
    // Replaces the box's text by typing and commits it by moving the focus away.
    void Enter(QLineEdit& box, const QString& text) {
        Click(box);
        box.selectAll();
        PressKey(box, Qt::Key_Delete);
        if (!text.isEmpty()) TypeText(box, text);
        elsewhere->setFocus(Qt::TabFocusReason);
        ProcessEvents();
    }
};

} // namespace

TEST_F(NumberBoxTest, BoxesShowTheStoredNumbersAndWriteAcceptedOnes) {
    EXPECT_EQ(rate->text(), "1.5");
    EXPECT_EQ(years->text(), "90");
    Enter(*rate, "2.25");
    EXPECT_DOUBLE_EQ(settings.UserRate(), 2.25);
    Enter(*years, "120");
    EXPECT_EQ(settings.MaxYears(), 120);
    Enter(*years, "999");  // the box coerces into its range first
    EXPECT_EQ(settings.MaxYears(), 360);
    EXPECT_EQ(years->text(), "360");
}

TEST_F(NumberBoxTest, ABlankOrUnreadableEntryWritesNothingAndTheStoredNumberComesBack) {
    struct Case {
        const char* entry;
    };
    for (const Case c : {Case{""}, Case{"-"}, Case{"."}}) {
        Enter(*rate, QString::fromLatin1(c.entry));
        EXPECT_DOUBLE_EQ(settings.UserRate(), 1.5) << c.entry;
        EXPECT_EQ(rate->Number(), 1.5) << c.entry;
        EXPECT_EQ(rate->text(), "1.5") << c.entry;
    }
    Enter(*years, QString());
    EXPECT_EQ(settings.MaxYears(), 90);
    EXPECT_EQ(years->Number(), 90);
    EXPECT_EQ(years->text(), "90");
    EXPECT_TRUE(logger->Contains("could not write")) << "the refused writes are logged";
}

TEST_F(NumberBoxTest, ANumberTheSettingRefusesIsReplacedByTheStoredOne) {
    Enter(*rate, "0");
    EXPECT_DOUBLE_EQ(settings.UserRate(), 1.5);
    EXPECT_EQ(rate->text(), "1.5");
}
