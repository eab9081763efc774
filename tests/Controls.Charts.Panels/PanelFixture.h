#pragma once
// A settings panel showing one chart, as the panel tests open it: light theme, the pointer parked in
// the screen's far corner (so no hover changes what a test sees), the chart calculated before the
// panel binds to it.
#include "PanelTestEnvironment.h"
#include "PanelTestSupport.h"

#include "App/Resources/AppTheme.h"
#include "Controls.Core/Dropdown.h"
#include "TestSupport/WindowTest.h"

#include <QCursor>

#include <gtest/gtest.h>

#include <memory>

namespace PanelTests {

template <class TPanel, class TChart>
struct PanelFixture : ::testing::Test {
    Orrivel::AppTheme look{Lumo::PresentationServices::ThemeVariant::Light};
    PanelEnvironment env;
    std::unique_ptr<TChart> chart;
    std::unique_ptr<TPanel> panel;

    void ShowPanel(std::unique_ptr<TChart> shown, int height) {
        OpenPanel(std::move(shown));
        panel->SetDataContext(chart.get());
        PresentPanel(height);
    }
    // Builds the panel for `shown` (not bound yet), the pointer parked off the panel.
    void OpenPanel(std::unique_ptr<TChart> shown) {
        QCursor::setPos(TestSupport::TestScreenSize.width() - 10, TestSupport::TestScreenSize.height() - 10);
        chart = std::move(shown);
        env.Settle();
        panel = std::make_unique<TPanel>(nullptr, env.Clock.get());
        panel->setObjectName(TPanel::AutomationId);
    }
    void PresentPanel(int height) {
        panel->resize(300, height);
        TestSupport::ShowAndWait(*panel);
        TestSupport::ProcessEvents();
    }
    void TearDown() override {
        panel.reset();
        if (chart) chart->Dispose();
        chart.reset();
        TestSupport::ProcessEvents();
    }
    template <class T = Lumo::Controls::Core::Dropdown>
    T& Input(const char* id) {
        return Widget<T>(*panel, QString::fromLatin1(id));
    }
};

} // namespace PanelTests
