// The descriptors the settings panels bind: names, read-only or writable as the views rely on, one
// object per property, and view models that raise exactly those names when the values change.
#include "PanelTestEnvironment.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.Panels/ChartListEditors.h"
#include "Controls.Charts.ViewModels/NatalMomentFacet.h"

#include <gtest/gtest.h>

#include <set>

using namespace PanelTests;
using Lumo::PropertyDescriptorPtr;
using Lumo::Controls::Charts::Panels::AspectListEditor;
using Lumo::Controls::SwissEph::ViewModels::BodySelectionFacet;
using Vm = Lumo::Controls::Charts::ViewModels::ChartViewModelBase;
using Facet = Lumo::Controls::Charts::ViewModels::NatalMomentFacet;
using Aspects = AspectListEditor::FacetType;

namespace {

// One row of the table below: the literal name the views bind to, the descriptor under test, and
// the answer CanSet() must give for it.
struct Catalogued {
    const char* name;
    PropertyDescriptorPtr descriptor;
    bool writable;
};

// Every name a source raises while `action` runs.
std::set<std::string> RaisedBy(Lumo::INotifyPropertyChanged& source, const std::function<void()>& action) {
    // A set keeps one copy of each name, so callers can ask whether a name was raised but not how
    // often or in what order. Only what is raised before action returns gets in; a change that
    // arrives later through the event loop or the fake clock is missed.
    std::set<std::string> names;
    // The handler writes to the set by reference. The subscription is declared after the set and
    // is therefore destroyed before it.
    Lumo::EventSubscription<std::string> subscription(source.PropertyChanged(),
                                                       [&names](const std::string& name) { names.insert(name); });
    action();
    return names;
}

// Takes the expected names from the descriptors themselves, so the raising tests compare a view
// model with its descriptors; the literal spellings are pinned once, in the table test. Each
// descriptor is dereferenced without a check and must not be null.
std::vector<std::string> NamesOf(std::initializer_list<PropertyDescriptorPtr> descriptors) {
    std::vector<std::string> names;
    for (const auto& descriptor : descriptors) names.push_back(descriptor->Name().toStdString());
    return names;
}

} // namespace

TEST(PanelDescriptorTest, NamesAndWritabilityAreAsTheViewsRelyOn) {
    // A name can stand in several rows, because it is unique only within its owner: "Items" and
    // "Presets" belong to both list facets, and "Name" to both the natal record and the location.
    // A new bindable property needs a row here with its expected writability.
    const std::vector<Catalogued> table{
        {"IsLocked", Vm::IsLockedProperty(), false},
        {"ZodiacSystemItems", Vm::ZodiacSystemItemsProperty(), false},
        {"SelectedZodiacSystemItem", Vm::SelectedZodiacSystemItemProperty(), true},
        {"ZodiacSystemName", Vm::ZodiacSystemNameProperty(), false},
        {"CoordinateOriginItems", Vm::CoordinateOriginItemsProperty(), false},
        {"SelectedCoordinateOriginItem", Vm::SelectedCoordinateOriginItemProperty(), true},
        {"CoordinateOriginName", Vm::CoordinateOriginNameProperty(), false},
        {"ReferencePlaneItems", Vm::ReferencePlaneItemsProperty(), false},
        {"SelectedReferencePlaneItem", Vm::SelectedReferencePlaneItemProperty(), true},
        {"ReferencePlaneName", Vm::ReferencePlaneNameProperty(), false},
        {"OrientationItems", Vm::OrientationItemsProperty(), false},
        {"SelectedOrientationItem", Vm::SelectedOrientationItemProperty(), true},
        {"OrientationName", Vm::OrientationNameProperty(), false},
        {"IsOrientationEnabled", Vm::IsOrientationEnabledProperty(), false},
        {"HouseSystemItems", Vm::HouseSystemItemsProperty(), false},
        {"SelectedHouseSystemItem", Vm::SelectedHouseSystemItemProperty(), true},
        {"HouseSystemName", Vm::HouseSystemNameProperty(), false},
        {"IsHouseSystemEnabled", Vm::IsHouseSystemEnabledProperty(), false},
        {"ParallelAspectDisplayItems", Vm::ParallelAspectDisplayItemsProperty(), false},
        {"SelectedParallelAspectDisplayItem", Vm::SelectedParallelAspectDisplayItemProperty(), true},
        {"ParallelAspectDisplayName", Vm::ParallelAspectDisplayNameProperty(), false},
        {"Bodies", Vm::BodiesProperty(), false},
        {"Aspects", Vm::AspectsProperty(), false},
        {"NatalMoment", VM::NatalMomentChartViewModelBase::NatalMomentProperty(), false},
        {"NatalRecords", Facet::NatalRecordsProperty(), false},
        {"NatalRecord", Facet::NatalRecordProperty(), false},
        {"SelectedNatalRecord", Facet::SelectedNatalRecordProperty(), true},
        {"NatalDate", Facet::NatalDateProperty(), true},
        {"NatalTime", Facet::NatalTimeProperty(), true},
        {"Name", SE::NatalRecord::NameProperty(), true},
        {"Name", SE::Location::NameProperty(), true},
        {"Locations", VM::MundaneChartViewModel::LocationsProperty(), false},
        {"Location", VM::MundaneChartViewModel::LocationProperty(), false},
        {"SelectedLocation", VM::MundaneChartViewModel::SelectedLocationProperty(), true},
        {"Items", BodySelectionFacet::ItemsProperty(), false},
        {"SelectCmd", BodySelectionFacet::SelectCmdProperty(), false},
        {"DeselectCmd", BodySelectionFacet::DeselectCmdProperty(), false},
        {"ClearAllCmd", BodySelectionFacet::ClearAllCmdProperty(), false},
        {"Presets", BodySelectionFacet::PresetsProperty(), false},
        {"PresetCommands", BodySelectionFacet::PresetCommandsProperty(), false},
        {"Items", Aspects::ItemsProperty(), false},
        {"SelectedItem", Aspects::SelectedItemProperty(), true},
        {"AddCmd", Aspects::AddCmdProperty(), false},
        {"DeleteCmd", Aspects::DeleteCmdProperty(), false},
        {"Presets", Aspects::PresetsProperty(), false},
        {"PresetCommands", Aspects::PresetCommandsProperty(), false},
    };
    for (const auto& entry : table) {
        // This has to be the fatal kind of check, since the lines below dereference the descriptor
        // and a null one would crash the run instead of naming the row.
        ASSERT_NE(entry.descriptor, nullptr) << entry.name;
        EXPECT_EQ(entry.descriptor->Name().toStdString(), entry.name);
        EXPECT_EQ(entry.descriptor->CanSet(), entry.writable) << entry.name;
        EXPECT_TRUE(entry.descriptor->CanGet()) << entry.name;
    }
    // One descriptor per property of one closed type, shared by every binding.
    EXPECT_EQ(Vm::IsLockedProperty().get(), Vm::IsLockedProperty().get());
    // Both descriptors are called "Items", yet they are separate objects with different property
    // types, because the body list and the aspect list hold different things. A descriptor
    // therefore can't be identified by its name alone.
    EXPECT_NE(BodySelectionFacet::ItemsProperty().get(), Aspects::ItemsProperty().get());
    EXPECT_NE(BodySelectionFacet::ItemsProperty()->PropertyType(), Aspects::ItemsProperty()->PropertyType());
}

TEST(PanelDescriptorTest, ReadsAndRefusedWritesBehaveAsTheBindingsExpect) {
    PanelEnvironment env;
    auto natal = env.Natal();
    auto mundane = env.Mundane();
    // QVariant remembers the static type it was given. The cast makes it hold a QObject pointer,
    // the one form used for every source here, whatever the concrete chart class is.
    const QVariant natalSource = QVariant::fromValue(static_cast<QObject*>(natal.get()));
    const QVariant mundaneSource = QVariant::fromValue(static_cast<QObject*>(mundane.get()));
    EXPECT_EQ(Vm::IsLockedProperty()->GetValue(natalSource), QVariant(false));
    EXPECT_EQ(Vm::IsLockedProperty()->GetValue(mundaneSource), QVariant(false));
    // Written out as try and catch because the message is compared as well as the type, and
    // EXPECT_THROW would check the type alone.
    try {
        Vm::IsLockedProperty()->SetValue(natalSource, QVariant(true));
        ADD_FAILURE() << "a read-only descriptor took a value";
    } catch (const Lumo::NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Property IsLocked doesn't have a setter");
    }
    // A source of another type is refused.
    const QVariant facetSource = QVariant::fromValue(static_cast<QObject*>(&natal->NatalMoment()));
    // The facet is a QObject too, so the variant's type gives nothing away; the refusal depends on
    // the object it points to, which is no chart view model.
    EXPECT_THROW(Vm::ZodiacSystemNameProperty()->GetValue(facetSource), Lumo::InvalidCastException);
    // Nothing for the natal date (a plain value) is refused and the date stays.
    const auto date = natal->NatalMoment().NatalDate();
    // The two refusals differ in kind: an empty variant gives a null reference error, while 42.0
    // holds a value of the wrong type and gives a cast error. The saved date is compared after
    // both, so a partial write would show.
    EXPECT_THROW(Facet::NatalDateProperty()->SetValue(facetSource, QVariant()), Lumo::NullReferenceException);
    EXPECT_THROW(Facet::NatalDateProperty()->SetValue(facetSource, QVariant(42.0)), Lumo::InvalidCastException);
    EXPECT_EQ(natal->NatalMoment().NatalDate(), date);
    // The selected item is the chart's own item, and writing one of them changes the chart.
    const QVariant selected = Vm::SelectedZodiacSystemItemProperty()->GetValue(natalSource);
    // Pointers are compared, not contents. A selected item has to be an element of the chart's own
    // item list, since a copy with equal contents would have another address.
    EXPECT_EQ(selected.value<const Vm::Item<SE::ZodiacSystem>*>(), natal->SelectedZodiacSystemItem());
    // Element 1 is the sidereal entry, as the next check confirms; the chart was created as
    // tropical, so the write is a real change.
    Vm::SelectedZodiacSystemItemProperty()->SetValue(natalSource, QVariant::fromValue(&natal->ZodiacSystemItems()[1]));
    EXPECT_EQ(natal->ZodiacSystem(), SE::ZodiacSystem::Sidereal);
    // A chart without list editors has no facets to step into.
    auto services = env.Services();
    // Only this local copy of the services loses its editors. The two charts created earlier keep
    // theirs, and so does the environment.
    services.ListEditors = nullptr;
    Lumo::ChartContracts::MundaneChartParams params(SE::WallClockDateTime(2024, 1, 1), env.Place, SE::ZodiacSystem::Tropical,
                                                    SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic);
    auto bare = VM::MundaneChartViewModel::Create(services, params);
    // The property can still be read without an error; the answer is an invalid variant, which a
    // binding can tell apart from a facet.
    EXPECT_FALSE(Vm::BodiesProperty()->GetValue(QVariant::fromValue(static_cast<QObject*>(bare.get()))).isValid());
    // Each chart is disposed with the same steps: the clock passes the recalculation delay while
    // the chart is alive, then Dispose runs, then the event queue is drained. The environment
    // outlives all three charts because it was declared first.
    env.Settle();
    bare->Dispose();
    TestSupport::FakeClock::ProcessEvents();
    env.Settle();
    natal->Dispose();
    TestSupport::FakeClock::ProcessEvents();
    env.Settle();
    mundane->Dispose();
    TestSupport::FakeClock::ProcessEvents();
}

TEST(PanelDescriptorTest, ViewModelsRaiseTheDescriptorsNamesWhenTheValuesChange) {
    PanelEnvironment env;
    auto chart = env.Natal();
    // The names in expected must all be raised; a case may raise others besides, and those are not
    // reported.
    struct Case {
        const char* action;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    // All cases run on one chart in this order, so each starts from the choices made by the ones
    // before it. Every case must pick an item that isn't selected yet, because the test depends on
    // a real change. The heliocentric case follows the orientation case, so the house system has
    // already been through one change of orientation when the origin changes.
    const std::vector<Case> cases{
        {"zodiac", [&] { chart->SetSelectedZodiacSystemItem(&chart->ZodiacSystemItems()[1]); },
         NamesOf({Vm::SelectedZodiacSystemItemProperty(), Vm::ZodiacSystemNameProperty()})},
        {"reference plane", [&] { chart->SetSelectedReferencePlaneItem(&chart->ReferencePlaneItems()[1]); },
         NamesOf({Vm::SelectedReferencePlaneItemProperty(), Vm::ReferencePlaneNameProperty()})},
        {"house system", [&] { chart->SetSelectedHouseSystemItem(&chart->HouseSystemItems()[3]); },
         NamesOf({Vm::SelectedHouseSystemItemProperty(), Vm::HouseSystemNameProperty()})},
        {"parallels", [&] { chart->SetSelectedParallelAspectDisplayItem(&chart->ParallelAspectDisplayItems()[1]); },
         NamesOf({Vm::SelectedParallelAspectDisplayItemProperty(), Vm::ParallelAspectDisplayNameProperty()})},
        {"orientation", [&] { chart->SetSelectedOrientationItem(&chart->OrientationItems()[1]); },
         NamesOf({Vm::SelectedOrientationItemProperty(), Vm::OrientationNameProperty(), Vm::IsHouseSystemEnabledProperty()})},
        {"heliocentric", [&] { chart->SetSelectedCoordinateOriginItem(&chart->CoordinateOriginItems()[2]); },
         NamesOf({Vm::SelectedCoordinateOriginItemProperty(), Vm::CoordinateOriginNameProperty(),
                  Vm::IsOrientationEnabledProperty(), Vm::IsHouseSystemEnabledProperty()})},
    };
    for (const auto& c : cases) {
        const auto raised = RaisedBy(*chart, c.run);
        for (const auto& name : c.expected) EXPECT_TRUE(raised.contains(name)) << c.action << " did not raise " << name;
    }

    // Cleo's birth moment differs from Ada's in both parts, 2 February 2000 at 02:02:02 against 31
    // January 1990 at 12:00:00. With an equal date or time, a missing notification for that part
    // would prove nothing.
    auto other = std::make_shared<SE::NatalRecord>("Cleo", SE::WallClockDateTime(2000, 2, 2, 2, 2, 2), "UTC", "Nowhere", 0, 0, 0);
    env.Records->Items().Add(other);
    const auto raised = RaisedBy(chart->NatalMoment(), [&] { chart->NatalMoment().SetSelectedNatalRecord(other); });
    for (const auto& name : NamesOf({Facet::SelectedNatalRecordProperty(), Facet::NatalRecordProperty(),
                                     Facet::NatalDateProperty(), Facet::NatalTimeProperty()}))
        EXPECT_TRUE(raised.contains(name)) << name;

    // The result is dereferenced at once, which relies on the environment's services carrying list
    // editors. Natal() passes the angles 0, 90 and 120 by default, so there is an item at index 0
    // to select.
    auto& aspects = *AspectListEditor::Of(chart->Aspects().get());
    EXPECT_TRUE(RaisedBy(aspects, [&] { aspects.SetSelectedItem(aspects.Items()[0]); }).contains("SelectedItem"));
    EXPECT_TRUE(RaisedBy(aspects, [&] {
                    // The preset goes into the shared manager and not into the facet, so the
                    // notification shows that the facet follows the manager. Its category is the
                    // natal one, to match this chart.
                    env.AspectPresets->Presets().Add(std::make_shared<AS::ChartAspectsPreset>(
                        "P", std::vector<double>{1}, AS::AspectListCategory::ChartNatal));
                }).contains("Presets"));
    auto& bodies = *dynamic_cast<BodySelectionFacet*>(chart->Bodies().get());
    EXPECT_TRUE(RaisedBy(bodies, [&] {
                    env.BodyPresets->Presets().Add(std::make_shared<AS::SelectableBodiesPreset>(
                        "B", std::vector<std::int32_t>{1}, AS::BodyListCategory::ChartNatal));
                }).contains("Presets"));
    env.Settle();
    chart->Dispose();
    TestSupport::FakeClock::ProcessEvents();

    auto mundane = env.Mundane();
    auto place = std::make_shared<SE::Location>("Oslo", "Europe/Oslo", 59.9, 10.7, 20.0);
    env.Locations->Items().Add(place);
    // The place was added to the shared list beforehand, outside the recording, so the names
    // collected here come from the choice alone.
    const auto moved = RaisedBy(*mundane, [&] { mundane->SetSelectedLocation(place); });
    for (const auto& name : NamesOf({VM::MundaneChartViewModel::SelectedLocationProperty(),
                                     VM::MundaneChartViewModel::LocationProperty()}))
        EXPECT_TRUE(moved.contains(name)) << name;
    env.Settle();
    mundane->Dispose();
    TestSupport::FakeClock::ProcessEvents();
}

TEST(PanelDescriptorTest, AChangeOfTheSharedListRaisesTheComputedSelection) {
    PanelEnvironment env;
    auto natal = env.Natal();
    const QVariant facet = QVariant::fromValue(static_cast<QObject*>(&natal->NatalMoment()));
    const auto selected = [&] { return Facet::SelectedNatalRecordProperty()->GetValue(facet).value<std::shared_ptr<SE::NatalRecord>>(); };
    // The starting state must hold, or the removal below would not be a change from a record to
    // nothing.
    ASSERT_EQ(selected(), env.Record);
    const auto name = Facet::SelectedNatalRecordProperty()->Name().toStdString();
    // The selection is computed from the shared list, so taking the record out empties it although
    // nobody wrote to the property. The record itself lives on in env.Record, which lets the same
    // object be added back and become the selection again.
    EXPECT_TRUE(RaisedBy(natal->NatalMoment(), [&] { env.Records->Items().Remove(env.Record); }).contains(name));
    EXPECT_EQ(selected(), nullptr);
    EXPECT_TRUE(RaisedBy(natal->NatalMoment(), [&] { env.Records->Items().Add(env.Record); }).contains(name));
    EXPECT_EQ(selected(), env.Record);

    auto mundane = env.Mundane();
    const auto location = VM::MundaneChartViewModel::SelectedLocationProperty()->Name().toStdString();
    EXPECT_TRUE(RaisedBy(*mundane, [&] { env.Locations->Items().Remove(env.Place); }).contains(location));
    EXPECT_EQ(mundane->SelectedLocation(), nullptr);
    env.Settle();
    mundane->Dispose();
    // The view model still exists here, since Dispose does not destroy it, so its event can be
    // listened to. Before Dispose, the removal of this same place raised the name; now adding it
    // back must not.
    EXPECT_FALSE(RaisedBy(*mundane, [&] { env.Locations->Items().Add(env.Place); }).contains(location))
        << "a disposed chart no longer follows the list";
    natal->Dispose();
    TestSupport::FakeClock::ProcessEvents();
}
