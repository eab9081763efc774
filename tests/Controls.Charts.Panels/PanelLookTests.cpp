// The settings panels' look: each panel alone and inside a chart-window sized frame beside an empty
// area, in the light and the dark theme, at device-pixel ratios 1 and 2. Each picture shows the
// panel's inputs with their texts in the theme's text colour; the pictures are saved for a person to
// look at too.
#include "PanelTestEnvironment.h"

#include "App/Resources/AppTheme.h"
#include "Controls.Charts.Panels/MundaneChartSettingsPanel.h"
#include "Controls.Charts.Panels/NatalChartSettingsPanel.h"
#include "TestSupport/WindowTest.h"

#include <QCursor>
#include <QTest>
#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace PanelTests;
using namespace TestSupport;
using Lumo::PresentationServices::ThemeVariant;

namespace {

struct PanelLookTest : ::testing::Test {
    Orrivel::AppTheme look{ThemeVariant::Light};
    PanelEnvironment env;

    // Both themes at both ratios: every part named in `inked` shows ink in the theme's primary text
    // colour. The pickers fade their frames into a new theme's colours, so each theme is given time to
    // settle before its pictures are taken.
    void GrabThemes(QWidget& widget, const QString& name, const QStringList& inked) {
        for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
            SetTheme(look.Theme(), variant);
            QTest::qWait(300);
            ProcessEvents();
            const QString theme = variant == ThemeVariant::Light ? QStringLiteral("light") : QStringLiteral("dark");
            const QColor text = look.Theme().Color(&widget, QStringLiteral("TextFillColorPrimary"));
            for (qreal ratio : {1.0, 2.0}) {
                const QString picture = name + QStringLiteral("-x%1-").arg(ratio) + theme;
                SCOPED_TRACE(picture.toStdString());
                const QImage image = Grab(widget, ratio);
                SavePng(image, picture);
                for (const QString& part : inked)
                    EXPECT_TRUE(PartShowsInk(widget, image, part, text)) << part.toStdString();
            }
        }
        SetTheme(look.Theme(), ThemeVariant::Light);
    }

    // Grabs `panel` alone, then inside a 991x749 frame beside an empty area, in both themes at both ratios.
    void GrabAll(QWidget& panel, const QString& name, const QStringList& inked) {
        QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
        panel.resize(300, 640);
        ShowAndWait(panel);
        ProcessEvents();
        GrabThemes(panel, name + QStringLiteral("-alone"), inked);
        QWidget frame;
        frame.setObjectName(QStringLiteral("ChartWindowFrame"));
        auto* layout = new QHBoxLayout(&frame);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(10);
        panel.setParent(&frame);
        panel.setFixedWidth(300);
        layout->addWidget(&panel);
        auto* empty = new QWidget(&frame);
        empty->setObjectName(QStringLiteral("EmptyWheelArea"));
        layout->addWidget(empty, 1);
        frame.resize(991, 749);
        ShowAndWait(frame);
        ProcessEvents();
        GrabThemes(frame, name + QStringLiteral("-framed"), inked);
        panel.setParent(nullptr);
    }
};

} // namespace

TEST_F(PanelLookTest, NatalPanel) {
    auto chart = env.Natal();
    env.Settle();
    auto panel = std::make_unique<Lumo::Controls::Charts::Panels::NatalChartSettingsPanel>(nullptr, env.Clock.get());
    panel->SetDataContext(chart.get());
    GrabAll(*panel, QStringLiteral("natal-panel"),
            {"ChartNatalRecordDropdown", "ChartNatalDatePicker", "ChartNatalTimePicker", "ChartBodiesListBox"});
    panel.reset();
    chart->Dispose();
    ProcessEvents();
}

TEST_F(PanelLookTest, MundanePanel) {
    env.Locations->Items().Add(std::make_shared<SE::Location>(QString::fromUtf8("Zürich — Altstadt").toStdString(),
                                                              "Europe/Zurich", 47.37, 8.54, 1300.0));
    auto chart = env.Mundane();
    chart->SetSelectedLocation(env.Locations->Items()[1]);
    chart->SetSelectedCoordinateOriginItem(&chart->CoordinateOriginItems()[2]);
    env.Settle();
    auto panel = std::make_unique<Lumo::Controls::Charts::Panels::MundaneChartSettingsPanel>(nullptr, env.Clock.get());
    panel->SetDataContext(chart.get());
    GrabAll(*panel, QStringLiteral("mundane-panel"), {"ChartLocationDropdown", "ChartBodiesListBox"});
    panel.reset();
    chart->Dispose();
    ProcessEvents();
}
