// The natal settings panel against a real natal chart, driven by pointer and keys.
#include "PanelFixture.h"

#include "App/Resources/AppTheme.h"
#include "Controls.Charts.Panels/ChartListEditors.h"
#include "Controls.Charts.Panels/NatalChartSettingsPanel.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.Core/Styles/LabelStyles.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"
#include "Library/EnumExtensions.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "TestSupport/WindowTest.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace PanelTests;
using namespace TestSupport;
using Lumo::Controls::Charts::Panels::BodyListEditor;
using Lumo::Controls::Charts::Panels::NatalChartSettingsPanel;
using Lumo::Controls::Core::Dropdown;
using Lumo::Controls::Core::MaskedDatePicker;
using Lumo::Controls::Core::MaskedTimePicker;
using Lumo::Controls::Core::SearchableDropdown;
using Lumo::Controls::SwissEph::GroupedSelectableBodiesListBox;
using Lumo::Controls::SwissEph::NumericDataGrid;
using Lumo::Library::Enums::EnumExtensions;
using Lumo::PresentationServices::ThemeVariant;

namespace {

// Builds the expected list from the enum descriptions in the order given, so comparing it with a
// drop-down's rows checks both wording and order. {Tropical, Sidereal} must match row 0 and row 1
// in that sequence.
template <class E>
QStringList DisplayNames(std::initializer_list<E> values) {
    QStringList names;
    for (E value : values) names << QString::fromStdString(EnumExtensions::GetDescription(value));
    return names;
}

// Runs the shared fixture with the natal panel and its view model. A test has to call Show()
// before anything else, because the panel and chart pointers are null until then and Input()
// dereferences the panel. TearDown destroys the panel before it disposes the chart, so the panel's
// raw data context stays valid while it goes.
struct NatalPanelTest : PanelFixture<NatalChartSettingsPanel, VM::NatalChartViewModel> {
    // Without a record the environment supplies its default natal chart. With one, a chart is
    // built around that record without adding it to the record collection, which lets a test show
    // a record the drop-down doesn't list. Either way ShowPanel takes ownership and settles the
    // calculator before binding.
    void Show(std::shared_ptr<SE::NatalRecord> record = nullptr) {
        if (!record) {
            ShowPanel(env.Natal(), 640);
            return;
        }
        // The chart's moment is taken from the record itself, so record and moment agree at the
        // start.
        Lumo::ChartContracts::NatalChartParams params(record, record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                                      SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic);
        ShowPanel(VM::NatalChartViewModel::Create(env.Services(), params, std::nullopt, std::vector<double>{0, 90}), 640);
    }
    // Typing has to go to the line edit inside the picker, while the parsed value is read from the
    // picker. The part name is the same in the date and the time picker, so the search starts from
    // the picker, not from the panel.
    QLineEdit& DateBox() { return Require<QLineEdit>(Input<MaskedDatePicker>("ChartNatalDatePicker"), "PART_MaskedTextBox"); }
    QLineEdit& TimeBox() { return Require<QLineEdit>(Input<MaskedTimePicker>("ChartNatalTimePicker"), "PART_MaskedTextBox"); }
};

} // namespace

TEST_F(NatalPanelTest, TheElevenNamedInputsSitUnderTheirCaptionsInOrder) {
    Show();
    // Nine captioned rows in grid order, the index being the grid row. The other two of the eleven
    // inputs, the bodies list and the aspect grid, have no caption in this table and are checked
    // after the loop.
    const std::vector<std::pair<QString, QString>> rows{
        {"Natal Record", "ChartNatalRecordDropdown"}, {"Natal Date", "ChartNatalDatePicker"},
        {"Natal Time", "ChartNatalTimePicker"},       {"Zodiac", "ChartZodiacDropdown"},
        {"Coord. Origin", "ChartCoordinateOriginDropdown"}, {"Ref. Plane", "ChartReferencePlaneDropdown"},
        {"Orientation", "ChartOrientationDropdown"},  {"House System", "ChartHouseSystemDropdown"},
        {"Paral. Aspects", "ChartParallelAspectsDropdown"}};
    // The grid layout is reached through the record drop-down's parent, so this holds only while
    // the inputs are direct children of the widget that owns the grid.
    auto* grid = qobject_cast<QGridLayout*>(Input<SearchableDropdown>("ChartNatalRecordDropdown").parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    // Fatal on purpose: the loop runs to the grid's row count and indexes the expected rows with
    // it, so a surplus grid row would read past the vector.
    ASSERT_EQ(grid->rowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto* caption = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
        ASSERT_NE(caption, nullptr) << row;
        EXPECT_EQ(caption->text(), rows[row].first);
        EXPECT_TRUE(Lumo::PresentationServices::StyleClasses::Has(caption, Lumo::Controls::Core::LabelStyles::RegularLabelClass));
        QWidget* input = grid->itemAtPosition(row, 1)->widget();
        EXPECT_EQ(input->objectName(), rows[row].second);
        EXPECT_EQ(input->accessibleName(), rows[row].second);
    }
    // The loop saw the inputs only as plain widgets. These lookups also ask for the concrete
    // control type behind each name.
    EXPECT_NO_THROW(Input<SearchableDropdown>("ChartNatalRecordDropdown"));
    EXPECT_NO_THROW(Input<MaskedDatePicker>("ChartNatalDatePicker"));
    EXPECT_NO_THROW(Input<MaskedTimePicker>("ChartNatalTimePicker"));
    EXPECT_EQ(Input<GroupedSelectableBodiesListBox>("ChartBodiesListBox").ListBox()->count() > 0, true);
    // Compares addresses: the grid found by name must be the very object the panel's accessor
    // returns.
    EXPECT_EQ(&Input<NumericDataGrid>("ChartAspectsNumericDataGrid"), panel->ChartAspectsNumericDataGrid());
    EXPECT_EQ(Input<NumericDataGrid>("ChartAspectsNumericDataGrid").Header(), "Aspects");
    // Every input is editable: no chart is ever locked.
    for (const auto& [caption, id] : rows) EXPECT_TRUE(Require<QWidget>(*panel, id).isEnabled()) << id.toStdString();
}

TEST_F(NatalPanelTest, FrameDropDownsListTheirChoicesInValueOrderAndShowTheCurrentOne) {
    Show();
    EXPECT_EQ(ListedNames(Input("ChartZodiacDropdown")), DisplayNames({SE::ZodiacSystem::Tropical, SE::ZodiacSystem::Sidereal}));
    EXPECT_EQ(ListedNames(Input("ChartCoordinateOriginDropdown")),
              DisplayNames({SE::CoordinateOrigin::Geocentric, SE::CoordinateOrigin::Topocentric,
                            SE::CoordinateOrigin::Heliocentric}));
    EXPECT_EQ(ListedNames(Input("ChartReferencePlaneDropdown")),
              DisplayNames({SE::ReferencePlane::Ecliptic, SE::ReferencePlane::Equatorial}));
    EXPECT_EQ(ListedNames(Input("ChartOrientationDropdown")), (QStringList{"Horizon", "Zodiac"}));
    EXPECT_EQ(ListedNames(Input("ChartParallelAspectsDropdown")),
              (QStringList{"None", "All", "Parallels", "Contraparallels"}));
    const QStringList houses = ListedNames(Input("ChartHouseSystemDropdown"));
    // Stops here on a wrong count, which also keeps front() below from running on an empty list.
    ASSERT_EQ(houses.size(), 13);
    EXPECT_EQ(houses.front(), "None");
    // "None" is pinned to the top and left out of the sort check; the other 12 names must be in
    // order among themselves.
    QStringList sorted = houses.mid(1);
    // Compares the UTF-8 bytes, not by locale, so the expected order is the same on every machine
    // and capitals sort before small letters.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toStdString() < b.toStdString(); });
    EXPECT_EQ(houses.mid(1), sorted);
    EXPECT_TRUE(houses.contains("Topocentric (Polich/Page)"));

    // The shown texts are compared with the chart's own names rather than literals, so the check
    // doesn't depend on which values the default chart starts with.
    EXPECT_EQ(Input("ChartZodiacDropdown").Text(), QString::fromStdString(chart->ZodiacSystemName()));
    EXPECT_EQ(Input("ChartHouseSystemDropdown").Text(), QString::fromStdString(chart->HouseSystemName()));
    EXPECT_EQ(NameOf(Input("ChartOrientationDropdown").SelectedItem()), QString::fromStdString(chart->OrientationName()));
}

TEST_F(NatalPanelTest, HeliocentricDisablesOrientationAndHouseSystemWhichKeepShowingTheirValues) {
    Show();
    auto& origin = Input("ChartCoordinateOriginDropdown");
    auto& orientation = Input("ChartOrientationDropdown");
    auto& houses = Input("ChartHouseSystemDropdown");
    // Koch is chosen first so that the house box holds a value other than "None". The "None"
    // expected after the switch to Heliocentric then proves that the box followed the chart.
    ASSERT_TRUE(ChooseByPointer(houses, "Koch"));
    EXPECT_EQ(chart->HouseSystem(), SE::HouseSystem::Koch);
    ASSERT_TRUE(orientation.isEnabled());

    ASSERT_TRUE(ChooseByPointer(origin, "Heliocentric"));
    EXPECT_EQ(chart->CoordinateOrigin(), SE::CoordinateOrigin::Heliocentric);
    EXPECT_EQ(origin.Text(), "Heliocentric");
    EXPECT_FALSE(orientation.isEnabled());
    EXPECT_FALSE(houses.isEnabled());
    EXPECT_EQ(orientation.Text(), "Zodiac") << "a disabled row still shows the stored value";
    EXPECT_EQ(houses.Text(), "None");

    // The two rows come back on different conditions. Orientation needs only an origin other than
    // Heliocentric, while the house system also needs the orientation Horizon, so it takes a
    // second choice to enable it.
    ASSERT_TRUE(ChooseByPointer(origin, "Geocentric"));
    EXPECT_TRUE(orientation.isEnabled());
    EXPECT_FALSE(houses.isEnabled()) << "orientation Zodiac still leaves the houses off";
    ASSERT_TRUE(ChooseByPointer(orientation, "Horizon"));
    EXPECT_TRUE(houses.isEnabled());
}

TEST_F(NatalPanelTest, ARecordNotInTheListShowsItsNameWithNoSelection) {
    // The name has characters outside ASCII and travels from QString to a UTF-8 std::string and
    // back into the box, so a wrong conversion on the way would show up in the text.
    auto stranger = std::make_shared<SE::NatalRecord>(QString::fromUtf8("Zoë Ωmega").toStdString(),
                                                      SE::WallClockDateTime(1975, 5, 5, 5, 5, 5), "Europe/Paris", "Paris",
                                                      48.85, 2.35, 100.0);
    Show(stranger);
    auto& records = Input<SearchableDropdown>("ChartNatalRecordDropdown");
    EXPECT_EQ(records.Text(), QString::fromUtf8("Zoë Ωmega"));
    // Text and selection are separate here: the box can show a name while no list item is
    // selected, which an invalid variant expresses.
    EXPECT_FALSE(records.SelectedItem().isValid());
    EXPECT_EQ(records.TextBoxPart()->text(), QString::fromUtf8("Zoë Ωmega"));
    // Once the collection holds it, the same record is the selection.
    env.Records->Items().Add(stranger);
    ProcessEvents();
    EXPECT_EQ(NameOf(records.SelectedItem()), QString::fromUtf8("Zoë Ωmega"));
    EXPECT_EQ(records.Text(), QString::fromUtf8("Zoë Ωmega"));
}

TEST_F(NatalPanelTest, PickingARecordSetsTheDateAndTimePickersAndEditingTheDateKeepsTheRecord) {
    // Bob differs from the default chart in date, hour, minute and second, so each part must
    // really be carried over. The 15 seconds would expose a time picker that drops them.
    auto bob = std::make_shared<SE::NatalRecord>("Bob", SE::WallClockDateTime(1985, 7, 4, 6, 30, 15), "Europe/London",
                                                 "London", 51.5, -0.1, 30.0);
    env.Records->Items().Add(bob);
    Show();
    auto& records = Input<SearchableDropdown>("ChartNatalRecordDropdown");
    auto& date = Input<MaskedDatePicker>("ChartNatalDatePicker");
    auto& time = Input<MaskedTimePicker>("ChartNatalTimePicker");
    // The date picker's value is the day at midnight; the time of day lives only in the time
    // picker.
    EXPECT_EQ(date.DateTime(), MaskedDatePicker::AtMidnight(QDate(1990, 1, 31)));
    EXPECT_EQ(time.SelectedTime(), QTime(12, 0));

    ASSERT_TRUE(ChooseByPointer(records, "Bob"));
    EXPECT_EQ(chart->NatalMoment().NatalRecord(), bob);
    EXPECT_EQ(date.DateTime(), MaskedDatePicker::AtMidnight(QDate(1985, 7, 4)));
    EXPECT_EQ(time.SelectedTime(), QTime(6, 30, 15));
    EXPECT_EQ(records.Text(), "Bob");

    // The digits follow the picker's own short format, so the test works with day or month first.
    // With MM/dd/yyyy, 3 February 1986 becomes "02/03/1986" and is typed as "02031986".
    const QString digits = QDate(1986, 2, 3).toString(date.ShortDateFormat()).remove('/');
    TypeIntoBox(DateBox(), digits);
    EXPECT_EQ(chart->NatalMoment().NatalDate(), SE::WallClockDateTime(1986, 2, 3));
    EXPECT_EQ(chart->NatalMoment().NatalRecord(), bob) << "a date edit changes the moment only";
    EXPECT_EQ(NameOf(records.SelectedItem()), "Bob");
    EXPECT_EQ(records.Text(), "Bob");

    TypeIntoBox(TimeBox(), "174500");
    // The time edit must join the date typed before it, not the record's: 3 February 1986 at
    // 17:45:00, with Bob's 4 July gone.
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), SE::WallClockDateTime(1986, 2, 3, 17, 45, 0));
}

TEST_F(NatalPanelTest, ABlankDateOrTimeWritesNothingAndTheStoredMomentComesBack) {
    Show();
    auto& date = Input<MaskedDatePicker>("ChartNatalDatePicker");
    auto& time = Input<MaskedTimePicker>("ChartNatalTimePicker");
    // The texts are remembered as shown, since their format belongs to the pickers. The full
    // moment is kept too, so a blank date that disturbed the time, or the reverse, would be
    // noticed.
    const QString shownDate = DateBox().text();
    const QString shownTime = TimeBox().text();
    const auto moment = chart->NatalMoment().NatalDateTime();

    TypeIntoBox(DateBox(), QString());
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), moment);
    EXPECT_EQ(date.DateTime(), MaskedDatePicker::AtMidnight(QDate(1990, 1, 31)));
    EXPECT_EQ(DateBox().text(), shownDate);

    TypeIntoBox(TimeBox(), QString());
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), moment);
    EXPECT_EQ(time.SelectedTime(), QTime(12, 0));
    EXPECT_EQ(TimeBox().text(), shownTime);
    EXPECT_TRUE(env.Logger->Contains("could not write")) << "the refusal is logged";
}

TEST_F(NatalPanelTest, RowsLieTenApartAndTheListsShareTheRestBelow) {
    Show();
    const QStringList ids{"ChartNatalRecordDropdown",      "ChartNatalDatePicker",          "ChartNatalTimePicker",
                          "ChartZodiacDropdown",           "ChartCoordinateOriginDropdown", "ChartReferencePlaneDropdown",
                          "ChartOrientationDropdown",      "ChartHouseSystemDropdown",      "ChartParallelAspectsDropdown"};
    auto* grid = qobject_cast<QGridLayout*>(Input<SearchableDropdown>("ChartNatalRecordDropdown").parentWidget()->layout());
    QRect previous;
    for (int row = 0; row < ids.size(); ++row) {
        // Caption and input are both mapped into panel coordinates, so their edges can be compared
        // directly.
        const QRect input = RectIn(Require<QWidget>(*panel, ids[row]), *panel);
        const QRect caption = RectIn(*grid->itemAtPosition(row, 0)->widget(), *panel);
        EXPECT_EQ(caption.left(), 0);
        EXPECT_EQ(caption.width(), 90);
        EXPECT_EQ(input.left(), 90) << ids[row].toStdString();
        // QRect's right() and bottom() name the last pixel inside, hence the -1 here and the +1 in
        // the gaps. A row ending at pixel 31 with the next starting at 42 gives 42 - 32 = 10.
        EXPECT_EQ(input.right(), panel->width() - 1);
        EXPECT_EQ(caption.top(), input.top()) << "caption and input share their row";
        if (row == 0) {
            EXPECT_EQ(input.top(), 0) << "the first row has no margin";
        } else {
            EXPECT_EQ(input.top() - (previous.bottom() + 1), 10) << ids[row].toStdString();
        }
        previous = input;
    }
    const QRect bodies = RectIn(Input<GroupedSelectableBodiesListBox>("ChartBodiesListBox"), *panel);
    const QRect aspects = RectIn(Input<NumericDataGrid>("ChartAspectsNumericDataGrid"), *panel);
    EXPECT_EQ(bodies.top() - (previous.bottom() + 1), 15);
    EXPECT_EQ(aspects.top(), bodies.top());
    EXPECT_EQ(bodies.left(), 0);
    EXPECT_EQ(aspects.left() - (bodies.right() + 1), 15);
    // One pixel of difference is allowed because the width may not halve evenly: a 300 wide panel
    // less the gap of 15 leaves 285, which splits into 142 and 143.
    EXPECT_LE(std::abs(bodies.width() - aspects.width()), 1);
    EXPECT_EQ(aspects.right(), panel->width() - 1);
    EXPECT_EQ(bodies.bottom(), panel->height() - 1) << "the block takes the remaining height";
}

TEST_F(NatalPanelTest, CheckingABodyAndAddingAnAngleReachTheChart) {
    Show();
    auto& list = Input<GroupedSelectableBodiesListBox>("ChartBodiesListBox");
    int moonRow = -1;
    // The shown rows are variants, and get_if yields null for a row that isn't a body, so such
    // rows are skipped. The index still counts them, as ContainerAt needs the position among all
    // shown rows.
    for (int i = 0; i < static_cast<int>(list.ShownRows().size()); ++i)
        if (auto* row = std::get_if<std::shared_ptr<Lumo::Controls::SwissEph::ViewModels::SelectableBody>>(&list.ShownRows()[i]))
            if ((*row)->Body().Nbr == 1) moonRow = i;
    ASSERT_GE(moonRow, 0);
    auto* check = list.ContainerAt(moonRow)->findChild<QCheckBox*>("BodySelectionCheckBox");
    ASSERT_NE(check, nullptr);
    // The starting state is recorded instead of assumed; the click has to flip it whichever it
    // was.
    const bool had = std::any_of(chart->ChartBodies().begin(), chart->ChartBodies().end(),
                                 [](const SE::Body& b) { return b.Nbr == 1; });
    Click(*check);
    ProcessEvents();
    const bool has = std::any_of(chart->ChartBodies().begin(), chart->ChartBodies().end(),
                                 [](const SE::Body& b) { return b.Nbr == 1; });
    EXPECT_NE(has, had);
    // Counted after the click and before settling, so the one new request must come during
    // Settle(). A calculation started by the click itself would already be in the count and fail
    // the test.
    const auto requests = env.Calculator->Requests.size();
    env.Settle();
    EXPECT_EQ(env.Calculator->Requests.size(), requests + 1);

    // Picking a row of the aspect grid selects its number in the chart's aspect facet.
    auto& grid = Input<NumericDataGrid>("ChartAspectsNumericDataGrid");
    auto& rows = Widget<QAbstractItemView>(grid, QStringLiteral("PART_DataGrid"));
    // visualRect() is in viewport coordinates and item views take their mouse input there, so the
    // click goes to the viewport. Row 1 is the second aspect, 90.
    Click(*rows.viewport(), rows.visualRect(rows.model()->index(1, 0)).center());
    ProcessEvents();
    auto& aspectFacet = *Lumo::Controls::Charts::Panels::AspectListEditor::Of(chart->Aspects().get());
    ASSERT_NE(aspectFacet.SelectedItem(), nullptr);
    EXPECT_EQ(aspectFacet.SelectedItem()->Value(), 90.0);

    auto& entry = Require<QLineEdit>(Input<NumericDataGrid>("ChartAspectsNumericDataGrid"), "PART_TextBox");
    Click(entry);
    TypeText(entry, "45");
    PressKey(entry, Qt::Key_Return);
    ProcessEvents();
    EXPECT_NE(std::find(chart->AspectAngleList().begin(), chart->AspectAngleList().end(), 45.0),
              chart->AspectAngleList().end());
}

TEST_F(NatalPanelTest, AnotherChartRebindsEveryInputAndNoneLetsGo) {
    Show();
    // The test owns this chart; the fixture's TearDown disposes only the first one. Its single
    // angle, 60, makes the row count of 1 below tell it apart from the first chart.
    auto second = env.Natal(std::vector<double>{60});
    // Set before binding, so the panel has to read the value when it binds and can't rely on a
    // change notice.
    second->SetSelectedZodiacSystemItem(&second->ZodiacSystemItems()[1]);
    panel->SetDataContext(second.get());
    ProcessEvents();
    EXPECT_EQ(Input("ChartZodiacDropdown").Text(), QString::fromStdString(second->ZodiacSystemName()));
    EXPECT_EQ(Input<NumericDataGrid>("ChartAspectsNumericDataGrid").ItemsSource()->Count(), 1u);
    // The first chart no longer reaches the panel.
    chart->SetSelectedReferencePlaneItem(&chart->ReferencePlaneItems()[1]);
    EXPECT_EQ(Input("ChartReferencePlaneDropdown").Text(), QString::fromStdString(second->ReferencePlaneName()));

    // The panel holds only a raw pointer, so it is unbound before the chart is disposed and
    // destroyed. The closing ProcessEvents() lets leftover queued work run while a stale reference
    // could still surface.
    panel->SetDataContext(nullptr);
    EXPECT_EQ(Input<GroupedSelectableBodiesListBox>("ChartBodiesListBox").ItemsSource(), nullptr);
    EXPECT_EQ(Input<NumericDataGrid>("ChartAspectsNumericDataGrid").ItemsSource(), nullptr);
    second->Dispose();
    second.reset();
    ProcessEvents();
}

namespace {
// A key as the keyboard delivers it: to the open pop-up's focus, or else to the focused widget.
void KeyToFocus(Qt::Key key) {
    QWidget* target = QApplication::activePopupWidget();
    if (target && target->focusWidget()) target = target->focusWidget();
    if (!target) target = QApplication::focusWidget();
    // A fatal assertion in a helper leaves only the helper, so the calling test carries on after a
    // missing target.
    ASSERT_NE(target, nullptr);
    PressKey(*target, key);
    ProcessEvents();
}
} // namespace

TEST_F(NatalPanelTest, TheKeyboardChoosesAZodiacAndSearchesARecord) {
    auto bob = std::make_shared<SE::NatalRecord>("Bob", SE::WallClockDateTime(1985, 7, 4, 6, 30, 15), "Europe/London",
                                                 "London", 51.5, -0.1, 30.0);
    env.Records->Items().Add(bob);
    Show();
    auto& zodiac = Input("ChartZodiacDropdown");
    zodiac.ComboBoxPart()->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    KeyToFocus(Qt::Key_Down);  // opens on the first row
    ASSERT_TRUE(zodiac.IsDropDownOpen());
    // The list opened on Tropical; this step moves to Sidereal, and Return both picks it and
    // closes the list.
    KeyToFocus(Qt::Key_Down);
    KeyToFocus(Qt::Key_Return);
    EXPECT_FALSE(zodiac.IsDropDownOpen());
    EXPECT_EQ(chart->ZodiacSystem(), SE::ZodiacSystem::Sidereal);
    EXPECT_EQ(zodiac.Text(), QString::fromStdString(EnumExtensions::GetDescription(SE::ZodiacSystem::Sidereal)));

    auto& records = Input<SearchableDropdown>("ChartNatalRecordDropdown");
    records.ComboBoxPart()->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    KeyToFocus(Qt::Key_Down);
    ASSERT_TRUE(records.IsEditing());
    TypeText(*records.TextBoxPart(), "bo");
    // The panel was built with this clock, so the search delay is passed by moving the clock on
    // 300 ms instead of really waiting. The lower-case "bo" must still find "Bob".
    env.Clock->Advance(std::chrono::milliseconds(300));
    ProcessEvents();
    // value(0) gives an empty string for an empty list, so a search without results fails the
    // comparison instead of reading out of range.
    ASSERT_EQ(ListedNames(records).value(0), "Bob");
    KeyToFocus(Qt::Key_Down);
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(chart->NatalMoment().NatalRecord(), bob);
    EXPECT_EQ(records.Text(), "Bob");
    EXPECT_EQ(Input<MaskedTimePicker>("ChartNatalTimePicker").SelectedTime(), QTime(6, 30, 15));
}

TEST_F(NatalPanelTest, AChartThatGoesFirstLeavesThePanelSafe) {
    Show();
    // Reverses the usual order: the chart is destroyed while it is still the panel's data context.
    // TearDown copes, since it checks the chart for null and resetting an empty panel pointer does
    // nothing.
    chart->Dispose();
    chart.reset();
    ProcessEvents();
    // The shared lists keep changing; the panel's controls hold nothing of the chart that went.
    env.Records->Items().Add(std::make_shared<SE::NatalRecord>("Late", SE::WallClockDateTime(2001, 1, 1), "UTC", "X", 0, 0, 0));
    env.BodyPresets->Presets().Add(std::make_shared<AS::SelectableBodiesPreset>("After", std::vector<std::int32_t>{1},
                                                                                AS::BodyListCategory::ChartNatal));
    ProcessEvents();
    EXPECT_EQ(Input<GroupedSelectableBodiesListBox>("ChartBodiesListBox").ListBox()->count(), 0);
    // Unbinding and then destroying the panel must both work without touching the chart that is
    // already gone.
    panel->SetDataContext(nullptr);
    panel.reset();
    ProcessEvents();
}
