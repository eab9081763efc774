// The real list editors under real natal and mundane charts: the facets show the chart's lists, a
// user's edit rewrites the chart's list and recalculates, presets apply, and a disposed chart hears
// nothing more.
#include "PanelTestEnvironment.h"

#include "Controls.Charts.Panels/ChartListEditors.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace PanelTests;
using Lumo::Controls::Charts::Panels::AspectListEditor;
using Lumo::Controls::Charts::Panels::BodyListEditor;

namespace {

// Keeps the order of the list, so comparing two results with EXPECT_EQ checks the sequence as well
// as the members. An empty list gives an empty vector.
std::vector<int> NumbersOf(const std::vector<SE::Body>& bodies) {
    std::vector<int> numbers;
    for (const auto& body : bodies) numbers.push_back(body.Nbr);
    return numbers;
}

// Collects the numbers in row order, not in the order they were checked. Comparing it with
// NumbersOf(chart->ChartBodies()) therefore also requires the chart's list to follow the order of
// the rows.
std::vector<int> CheckedRows(BodyListEditor& editor) {
    std::vector<int> numbers;
    for (const auto& row : editor.Facet().Items())
        if (row->IsSelected()) numbers.push_back(row->Body().Nbr);
    return numbers;
}

// Gives null when no row carries the number. The tests dereference the result at once, so they may
// only ask for bodies the chart offers. The row is shared with the facet, so setting its selection
// acts as a user's click on the real row.
std::shared_ptr<Lumo::Controls::SwissEph::ViewModels::SelectableBody> RowOf(BodyListEditor& editor, int nbr) {
    for (const auto& row : editor.Facet().Items())
        if (row->Body().Nbr == nbr) return row;
    return nullptr;
}

// Reads the angles in the facet's own order, unsorted. The expected values are whole degrees,
// which a double holds exactly, so comparing with EXPECT_EQ is sound.
std::vector<double> Angles(AspectListEditor& editor) {
    std::vector<double> values;
    for (const auto& item : editor.Facet().Items()) values.push_back(item->Value());
    return values;
}

bool Contains(const std::vector<int>& numbers, int nbr) {
    return std::find(numbers.begin(), numbers.end(), nbr) != numbers.end();
}

// GoogleTest builds a new fixture for each test, so presets, request counts and listeners added by
// one test don't reach the next.
struct ListEditorsTest : ::testing::Test {
    PanelEnvironment env;
};

} // namespace

TEST_F(ListEditorsTest, TheChartsEditorsAreTheFacetsShowingItsLists) {
    auto chart = env.Natal();
    env.Settle();
    auto* bodies = BodyListEditor::Of(chart->Bodies().get());
    auto* aspects = AspectListEditor::Of(chart->Aspects().get());
    // Both pointers are dereferenced below, so a missing editor has to end the test here.
    ASSERT_NE(bodies, nullptr);
    ASSERT_NE(aspects, nullptr);
    EXPECT_EQ(bodies->Category(), AS::BodyListCategory::ChartNatal);
    EXPECT_EQ(aspects->Category(), AS::AspectListCategory::ChartNatal);
    EXPECT_EQ(bodies->Facet().Items().Count(), chart->AvailableBodies().size()) << "one row per offered body";
    EXPECT_EQ(CheckedRows(*bodies), NumbersOf(chart->ChartBodies()));
    EXPECT_FALSE(chart->ChartBodies().empty());
    EXPECT_EQ(Angles(*aspects), (std::vector<double>{0, 90, 120}));
    chart->Dispose();
}

TEST_F(ListEditorsTest, CheckingAndUncheckingARowRewritesTheListAndRecalculates) {
    auto chart = env.Natal();
    env.Settle();
    auto& bodies = *BodyListEditor::Of(chart->Bodies().get());
    constexpr int chiron = 15;
    ASSERT_FALSE(Contains(NumbersOf(chart->ChartBodies()), chiron));
    // Counted after Settle, so the calculations from opening the chart are already in the number
    // and later differences come from the edits alone.
    const auto before = env.Calculator->Requests.size();

    RowOf(bodies, chiron)->SetIsSelected(true);
    // The list is rewritten within the call that checks the row; only the calculation is put off
    // until Settle.
    EXPECT_TRUE(Contains(NumbersOf(chart->ChartBodies()), chiron));
    EXPECT_EQ(env.Calculator->Requests.size(), before) << "the recalculation waits for its delay";
    env.Settle();
    // The next line reads the last request, so the test must stop here if none was added. The
    // exact count also shows that one edit leads to one calculation.
    ASSERT_EQ(env.Calculator->Requests.size(), before + 1);
    EXPECT_TRUE(Contains(NumbersOf(*env.Calculator->Requests.back().Bodies), chiron));

    RowOf(bodies, 0)->SetIsSelected(false);
    EXPECT_FALSE(Contains(NumbersOf(chart->ChartBodies()), 0));
    env.Settle();
    ASSERT_EQ(env.Calculator->Requests.size(), before + 2);
    EXPECT_FALSE(Contains(NumbersOf(*env.Calculator->Requests.back().Bodies), 0));
    chart->Dispose();
}

TEST_F(ListEditorsTest, TheFacetsSelectAndClearCommandsReachTheChart) {
    auto chart = env.Natal();
    env.Settle();
    auto& facet = BodyListEditor::Of(chart->Bodies().get())->Facet();
    // The command takes rows as their INotifyPropertyChanged base, hence the converted copy. Being
    // a separate vector, it also stays unchanged while the command works through the rows.
    std::vector<std::shared_ptr<Lumo::INotifyPropertyChanged>> all(facet.Items().begin(), facet.Items().end());
    facet.ClearAllCmd().Execute(all);
    EXPECT_TRUE(chart->ChartBodies().empty());
    const auto second = facet.Items()[1];
    const auto third = facet.Items()[2];
    facet.SelectCmd().Execute(std::vector<std::shared_ptr<Lumo::INotifyPropertyChanged>>{second, third});
    // The clear has left the list empty, so it must now hold these two bodies and nothing else, in
    // row order.
    EXPECT_EQ(NumbersOf(chart->ChartBodies()), (std::vector<int>{second->Body().Nbr, third->Body().Nbr}));
    chart->Dispose();
}

TEST_F(ListEditorsTest, ABodyPresetOfTheListsCategoryAppliesAndOthersAreNotOffered) {
    auto chart = env.Natal();
    env.Settle();
    auto moonAndMars = std::make_shared<AS::SelectableBodiesPreset>("Two", std::vector<std::int32_t>{1, 4},
                                                                    AS::BodyListCategory::ChartNatal);
    auto foreign = std::make_shared<AS::SelectableBodiesPreset>("Transiting", std::vector<std::int32_t>{2},
                                                                AS::BodyListCategory::ChartTransiting);
    // The chart already exists when the presets are added, so the facet has to pick up late
    // additions. Of the two, only the one with the natal category may be offered.
    env.BodyPresets->Presets().Add(moonAndMars);
    env.BodyPresets->Presets().Add(foreign);
    auto& facet = BodyListEditor::Of(chart->Bodies().get())->Facet();
    const auto offered = facet.Presets();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front(), moonAndMars);

    const auto before = env.Calculator->Requests.size();
    facet.PresetCommands().ApplyCmd().Execute(moonAndMars);
    // A body preset replaces the list: the bodies checked before are gone and 1 and 4 remain.
    // Aspect presets behave differently and add to what is there.
    EXPECT_EQ(NumbersOf(chart->ChartBodies()), (std::vector<int>{1, 4}));
    env.Settle();
    ASSERT_EQ(env.Calculator->Requests.size(), before + 1);
    EXPECT_EQ(NumbersOf(*env.Calculator->Requests.back().Bodies), (std::vector<int>{1, 4}));
    chart->Dispose();
}

TEST_F(ListEditorsTest, AspectEditsAndPresetsRewriteTheAngleList) {
    auto chart = env.Natal();
    env.Settle();
    auto& aspects = *AspectListEditor::Of(chart->Aspects().get());
    aspects.Facet().AddCmd().Execute(45.0);
    EXPECT_TRUE(std::find(chart->AspectAngleList().begin(), chart->AspectAngleList().end(), 45.0) !=
                chart->AspectAngleList().end());
    aspects.Facet().AddCmd().Execute(400.0);  // zodiac degrees come back into 0..360
    EXPECT_TRUE(std::find(chart->AspectAngleList().begin(), chart->AspectAngleList().end(), 40.0) !=
                chart->AspectAngleList().end());

    // By now the list holds the initial 0, 90 and 120 plus 45 and 40, the last from 400 - 360.
    auto preset = std::make_shared<AS::ChartAspectsPreset>("Minor", std::vector<double>{30, 150},
                                                           AS::AspectListCategory::ChartNatal);
    env.AspectPresets->Presets().Add(preset);
    env.AspectPresets->Presets().Add(std::make_shared<AS::ChartAspectsPreset>("Other", std::vector<double>{72},
                                                                              AS::AspectListCategory::ChartMundane));
    ASSERT_EQ(aspects.Facet().Presets().size(), 1u);
    aspects.Facet().PresetCommands().ApplyCmd().Execute(preset);
    // Sorting a copy leaves the chart's list alone and keeps its order out of the check. The
    // preset merges: five angles plus 30 and 150 make seven, with none of the earlier ones
    // dropped.
    auto list = chart->AspectAngleList();
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<double>{0, 30, 40, 45, 90, 120, 150}));

    // Delete takes the rows themselves, not their values. One of the seven goes, which leaves six.
    const std::vector<std::shared_ptr<Lumo::PresentationServices::ViewModels::ObservableDouble>> first{
        aspects.Facet().Items()[0]};
    aspects.Facet().DeleteCmd().Execute(first);
    EXPECT_EQ(chart->AspectAngleList().size(), 6u);
    chart->Dispose();
}

TEST_F(ListEditorsTest, AHeliocentricChartCarriesTheSunToTheEarth) {
    auto chart = env.Natal();
    env.Settle();
    auto& bodies = *BodyListEditor::Of(chart->Bodies().get());
    ASSERT_TRUE(Contains(NumbersOf(chart->ChartBodies()), 0));
    // Selecting the origin is enough to swap body 0 for body 14; no Settle is needed, because the
    // list changes at once.
    chart->SetSelectedCoordinateOriginItem(&chart->CoordinateOriginItems()[2]);
    EXPECT_FALSE(Contains(NumbersOf(chart->ChartBodies()), 0));
    EXPECT_TRUE(Contains(NumbersOf(chart->ChartBodies()), 14));
    // The swap starts in the chart, not in a row, so this checks the opposite direction: the rows
    // must follow the list.
    EXPECT_EQ(CheckedRows(bodies), NumbersOf(chart->ChartBodies()));
    chart->Dispose();
}

TEST_F(ListEditorsTest, DisposingTheChartEndsTheEditorsSubscriptions) {
    // Both baselines are taken before the chart exists, so that returning to them after Dispose
    // means the chart's editors left no listener behind.
    const auto presetListeners = env.BodyPresets->Presets().CollectionChanged.SubscriberCount();
    const auto aspectPresetListeners = env.AspectPresets->Presets().CollectionChanged.SubscriberCount();
    auto chart = env.Natal();
    env.Settle();
    EXPECT_GT(env.BodyPresets->Presets().CollectionChanged.SubscriberCount(), presetListeners);
    // Holding the two lists and a row lets the test still reach the editors and the row once the
    // chart is disposed and the facet is emptied.
    auto bodies = chart->Bodies();
    auto aspects = chart->Aspects();
    auto& bodyEditor = *BodyListEditor::Of(bodies.get());
    auto row = bodyEditor.Facet().Items()[5];
    const auto kept = chart->ChartBodies();
    const auto requests = env.Calculator->Requests.size();

    chart->Dispose();
    EXPECT_TRUE(bodyEditor.IsDisposed());
    EXPECT_TRUE(AspectListEditor::Of(aspects.get())->IsDisposed());
    EXPECT_EQ(env.BodyPresets->Presets().CollectionChanged.SubscriberCount(), presetListeners);
    EXPECT_EQ(env.AspectPresets->Presets().CollectionChanged.SubscriberCount(), aspectPresetListeners);
    EXPECT_EQ(bodyEditor.Facet().Items().Count(), 0u);
    // Flipping the selection guarantees a real change whatever the row's state was. If the row
    // were still connected, the chart's bodies would differ from the kept copy.
    row->SetIsSelected(!row->IsSelected());
    bodyEditor.Populate(chart->AvailableBodies());
    EXPECT_EQ(bodyEditor.Facet().Items().Count(), 0u) << "a disposed editor builds nothing";
    EXPECT_EQ(NumbersOf(chart->ChartBodies()), NumbersOf(kept)) << "the chart keeps its bodies";
    // A recalculation waits for its delay, so the request count means something only after Settle
    // has given a leftover one time to run.
    env.Settle();
    EXPECT_EQ(env.Calculator->Requests.size(), requests);
}

TEST_F(ListEditorsTest, AMundaneChartsListsUseTheirOwnCategories) {
    auto chart = env.Mundane();
    env.Settle();
    // The body list of a mundane chart goes under the transiting category, while its aspect list
    // has a mundane category of its own.
    EXPECT_EQ(BodyListEditor::Of(chart->Bodies().get())->Category(), AS::BodyListCategory::ChartTransiting);
    auto& aspects = *AspectListEditor::Of(chart->Aspects().get());
    EXPECT_EQ(aspects.Category(), AS::AspectListCategory::ChartMundane);
    EXPECT_EQ(Angles(aspects), (std::vector<double>{0, 60, 90, 180}));
    chart->Dispose();
}
