// The bordered buttons, text boxes and labels in each state, light and dark, on one sheet per
// variant for a person to look at (<build>/test-output/ControlsCoreTests/).
#include "App/Resources/AppTheme.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "TestSupport/WindowTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Lumo::PresentationServices;
using namespace TestSupport;

TEST(StateGallery, ButtonsTextBoxesAndLabelsInEveryState) {
    Orrivel::AppTheme app{ThemeVariant::Light};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* away = new QLineEdit;
    layout->addWidget(away);
    std::vector<QWidget*> controls;
    for (const char* cls : {"regularButton", "repeatButton", "runButton"}) {
        auto* b = new QPushButton("Cancel");
        StyleClasses::Add(b, cls);
        layout->addWidget(b);
        controls.push_back(b);
    }
    auto* box = new QLineEdit("Major aspects");
    StyleClasses::Add(box, "regularTextBox");
    auto* readOnly = new QLineEdit("12.345");
    StyleClasses::Add(readOnly, "readOnlyTextBox");
    auto* caption = new QLabel("Latitude:");
    StyleClasses::Add(caption, "regularLabel");
    auto* title = new QLabel("Title caption");
    StyleClasses::Add(title, "titleLabel");
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(readOnly), static_cast<QWidget*>(caption),
                       static_cast<QWidget*>(title)}) {
        layout->addWidget(w);
        controls.push_back(w);
    }
    layout->addStretch(1);
    window.resize(360, 400);
    ShowAndWait(window);

    const char* states[] = {"rest", "hover", "focus", "pressed", "disabled"};
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetTheme(app.Theme(), variant);
        constexpr int cellW = 420, cellH = 70;
        QImage sheet(cellW * 5, cellH * static_cast<int>(controls.size()), QImage::Format_ARGB32);
        sheet.fill(app.Theme().Color("SolidBackgroundFillColorBase"));
        QPainter painter(&sheet);
        for (size_t row = 0; row < controls.size(); ++row) {
            QWidget* w = controls[row];
            for (int column = 0; column < 5; ++column) {
                const std::string state = states[column];
                away->setFocus();
                MoveTo(*away, {2, 2});
                if (state == "hover") MoveTo(*w, {4, 4});
                if (state == "focus") w->setFocus(Qt::TabFocusReason);
                if (state == "pressed") Press(*w, {4, 4});
                if (state == "disabled") w->setEnabled(false);
                ProcessEvents();
                // The window's pixels around the control, so a shrunk button shows the window behind.
                QImage shot =
                    Grab(window, 2.0).copy(QRect(w->mapTo(&window, QPoint(-4, -4)) * 2, (w->size() + QSize(8, 8)) * 2));
                shot.setDevicePixelRatio(1.0);
                painter.drawImage(column * cellW + 4, static_cast<int>(row) * cellH + 4, shot);
                if (state == "pressed") Release(*w, {4, 4});
                if (state == "disabled") w->setEnabled(true);
            }
        }
        painter.end();
        GrabToPng(window, QStringLiteral("states-window-%1").arg(variant == ThemeVariant::Dark ? "dark" : "light"));
        EXPECT_TRUE(std::filesystem::exists(
            SavePng(sheet, QStringLiteral("states-%1").arg(variant == ThemeVariant::Dark ? "dark" : "light"))));
    }
}
