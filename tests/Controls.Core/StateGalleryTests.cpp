// The bordered buttons, text boxes and labels in each state, light and dark: every state a control
// shows differs from its resting face, and a label does not react to the pointer.
#include "App/Resources/AppTheme.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "TestSupport/WindowTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace Lumo::PresentationServices;
using namespace TestSupport;

// Each control is photographed in every state and compared with its own resting picture taken in
// the same theme, so the test needs no stored reference images. A failure message names the theme
// and the row, which is the control's position in `controls`.
TEST(StateGallery, ButtonsTextBoxesAndLabelsInEveryState) {
    Orrivel::AppTheme app{ThemeVariant::Light};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Holds the focus and the pointer between pictures. It stays out of `controls`, so it is never
    // compared itself.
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
    // Rows follow the order of insertion above: 0 to 2 are the buttons, 3 the editable box, 4 the
    // read-only box, 5 and 6 the labels. Adding or moving a control means changing these numbers
    // too.
    const std::size_t buttons = 3, textBox = 3, firstLabel = 5;
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetTheme(app.Theme(), variant);
        const char* theme = variant == ThemeVariant::Dark ? "dark" : "light";
        for (size_t row = 0; row < controls.size(); ++row) {
            QWidget* w = controls[row];
            std::vector<QImage> shots;
            for (const std::string state : states) {
                // Each state starts from the same point, with focus and pointer elsewhere.
                // Otherwise the hover left by one state would still show in the next picture.
                away->setFocus();
                MoveTo(*away, {2, 2});
                if (state == "hover") MoveTo(*w, {4, 4});
                if (state == "focus") w->setFocus(Qt::TabFocusReason);
                if (state == "pressed") Press(*w, {4, 4});
                if (state == "disabled") w->setEnabled(false);
                // The grab is made at scale 2, so positions and sizes are doubled as well: a 100
                // by 30 control with its 4-pixel margin is cut out as 216 by 76 image pixels.
                ProcessEvents();
                // The window's pixels around the control, so a shrunk button shows the window behind.
                shots.push_back(
                    Grab(window, 2.0).copy(QRect(w->mapTo(&window, QPoint(-4, -4)) * 2, (w->size() + QSize(8, 8)) * 2)));
                // Press and disable are undone after the picture, because the same widgets are
                // used again for the next state and the next theme.
                if (state == "pressed") Release(*w, {4, 4});
                if (state == "disabled") w->setEnabled(true);
            }
            // The index is the place in `states`: 0 is rest, 1 hover, 2 focus, 3 pressed and 4
            // disabled.
            const auto differs = [&](std::size_t state) { return shots[state] != shots[0]; };
            const std::string what = std::string(theme) + " row " + std::to_string(row) + ": ";
            // A caption looks the same in a disabled panel; every other control dims.
            if (row < firstLabel) {
                EXPECT_TRUE(differs(4)) << what << "disabled looks like rest";
            }
            if (row < buttons) {
                EXPECT_TRUE(differs(1)) << what << "hover looks like rest";
                EXPECT_TRUE(differs(2)) << what << "focus looks like rest";
                EXPECT_TRUE(differs(3)) << what << "pressed looks like rest";
            } else if (row == textBox) {
                EXPECT_TRUE(differs(2)) << what << "focus looks like rest";
            } else if (row >= firstLabel) {
                EXPECT_FALSE(differs(1)) << what << "a label reacts to the pointer";
            }
        }
    }
}
