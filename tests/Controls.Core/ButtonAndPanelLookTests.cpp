/*
 * Shows a small window of styled buttons and two panel cards under each theme and checks sizes and
 * sampled pixels against the theme's own colours. The window only attaches style classes to the
 * tested buttons and cards, so their looks come from the style rules. The fixture builds the theme
 * for the test parameter before the window exists, and expected colours are looked up in it by
 * key. Pointer and focus are moved out of the way before the first sample, since either can change
 * a look.
 */
#include "App/Resources/AppTheme.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include "TestSupport/WindowTest.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;
using namespace TestSupport;

namespace {

class ButtonPanelLookWindow : public QWidget {
public:
    ButtonPanelLookWindow() {
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        preset = Button("presetButton", "P");
        // Same class as the button above, but disabled, so both states can be sampled in one
        // window.
        presetOff = Button("presetButton", "P");
        presetOff->setEnabled(false);
        layoutButton = Button("layoutButton", "");
        menuItem = Button("menuItemButton", "Menu entry");
        row->addWidget(preset);
        row->addWidget(presetOff);
        // With an alignment the layout gives the button its own size instead of stretching it over
        // the cell, which the exact size check depends on.
        row->addWidget(layoutButton, 0, Qt::AlignTop | Qt::AlignRight);
        row->addWidget(menuItem, 1);
        layout->addLayout(row);
        panels = new QListWidget(this);
        StyleClasses::Add(panels, QStringLiteral("panelListBox"));
        for (int i = 0; i < 2; ++i) {
            // Created without a parent. setItemWidget below hands the card over to the list, which
            // then owns it.
            auto* card = new QFrame;
            StyleClasses::Add(card, QStringLiteral("applicationPanel"));
            // Only the second card is marked, so the first shows the default outline for
            // comparison.
            if (i == 1) StyleClasses::Add(card, QStringLiteral("selected"));
            auto* cardLayout = new QVBoxLayout(card);
            auto* title = new QLabel(i == 0 ? "Transit Chart" : "Natal Chart", card);
            StyleClasses::Add(title, QStringLiteral("panelTitle"));
            auto* text = new QLabel("The sky of a moment against a natal chart.", card);
            StyleClasses::Add(text, QStringLiteral("panelDescription"));
            cardLayout->addWidget(title);
            cardLayout->addWidget(text);
            cardLayout->addStretch();
            auto* item = new QListWidgetItem(panels);
            // A list takes the row height from the item's hint, not from the embedded widget. 116
            // leaves room for the 110 the test requires.
            item->setSizeHint(QSize(0, 116));
            panels->setItemWidget(item, card);
            cards.push_back(card);
        }
        layout->addWidget(panels);
        resize(360, 320);
    }
    // Parents the button to the window at once, as the row layout it goes into has no parent yet.
    QPushButton* Button(const char* styleClass, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        StyleClasses::Add(b, QString::fromLatin1(styleClass));
        return b;
    }
    // These pointers do not own anything: the widgets are deleted through Qt's parent tree.
    QPushButton* preset;
    QPushButton* presetOff;
    QPushButton* layoutButton;
    QPushButton* menuItem;
    QListWidget* panels;
    std::vector<QFrame*> cards;
};

struct ButtonAndPanelLookTest : ::testing::TestWithParam<ThemeVariant> {
    Orrivel::AppTheme look{GetParam()};
    QColor Key(const char* key) { return look.Theme().Color(QString::fromLatin1(key)); }
    // Keeps the images of the two themes from overwriting each other.
    QString Suffix() const { return GetParam() == ThemeVariant::Dark ? "dark" : "light"; }
};

TEST_P(ButtonAndPanelLookTest, SizesAndStateColours) {
    // Parks the pointer near the corner of the screen so that no button starts out hovered.
    QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
    ButtonPanelLookWindow window;
    ShowAndWait(window);
    window.panels->setFocus();  // no button starts with the focus
    ProcessEvents();
    EXPECT_EQ(window.preset->width(), 16);
    EXPECT_EQ(window.layoutButton->size(), QSize(17, 12));
    // Column 0 at half height lies on the left frame line, away from the corners.
    EXPECT_TRUE(ColorNear(PixelAt(*window.preset, QPoint(0, window.preset->height() / 2)), Key("ControlStrokeColorDefault"), 6));
    EXPECT_TRUE(ColorNear(PixelAt(*window.presetOff, QPoint(0, window.presetOff->height() / 2)), Key("ControlStrokeColorDisabled"), 6));
    // The menu-item button is transparent at rest and takes the secondary fill with the focus.
    const QPoint inside(window.menuItem->width() - 4, window.menuItem->height() / 2);
    // The narrow tolerance makes this a real before-and-after check: the fill must be absent here
    // and present after the focus change.
    EXPECT_FALSE(ColorNear(PixelAt(*window.menuItem, inside), Key("ControlFillColorSecondary"), 1));
    window.menuItem->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    EXPECT_TRUE(ColorNear(PixelAt(*window.menuItem, inside), Key("ControlFillColorSecondary"), 3))
        << PixelAt(*window.menuItem, inside).name().toStdString() << " vs "
        << Key("ControlFillColorSecondary").name().toStdString() << " focus " << window.menuItem->hasFocus();
    // Cards: at least 110 high, the default outline, and the accent on the chosen one.
    EXPECT_GE(window.cards[0]->height(), 110);
    // Row 0 at half width is the top outline.
    EXPECT_TRUE(ColorNear(PixelAt(*window.cards[0], QPoint(window.cards[0]->width() / 2, 0)), Key("ControlStrokeColorDefault"), 6));
    EXPECT_TRUE(ColorNear(PixelAt(*window.cards[1], QPoint(window.cards[1]->width() / 2, 0)), Key("SystemAccentColor"), 6));
    MoveTo(window, QPoint(window.width() - 2, window.height() - 2));
    ProcessEvents();
    GrabToPng(window, "buttons-and-panels-" + Suffix());
    GrabToPng(window, "buttons-and-panels-" + Suffix() + "-x2", 2.0);
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ButtonAndPanelLookTest, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark));

} // namespace
