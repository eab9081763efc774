/*
 * Shows real widgets under an application theme and checks what they end up drawing. The fixture
 * builds the theme in its light variant, a test switches the variant through the theme manager,
 * and the result is read back as grabbed pixels, palette colours or the application's style sheet.
 * Expected values are either fixed colours or the manager's own lookups. Sheet and font sit on the
 * one QApplication, which must exist before the fixture is built.
 */
#include "App/Resources/AppTheme.h"

#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace Lumo::PresentationServices;

namespace {

// googletest builds a new fixture for each test, so each one starts in the light variant whatever
// the previous test switched to. The reference is bound from app, so app has to stay declared
// first.
class AppThemeTest : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};
    ThemeManager& theme = app.Theme();
};

// Renders the widget off screen and samples its middle, clear of borders: a 120 by 90 image is
// read at (60, 45). Taking the size from the image, not the widget, keeps the point central when
// the display is scaled.
QColor CentrePixel(QWidget& w) {
    const QImage image = w.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST_F(AppThemeTest, SwitchingTheVariantRecoloursEveryOpenWindowInPlace) {
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    QDialog dialog;
    QWidget plain;
    std::vector<QWidget*> windows{&main, &dialog, &plain};
    for (QWidget* w : windows) {
        w->resize(120, 90);
        w->show();
    }
    for (QWidget* w : windows) EXPECT_EQ(CentrePixel(*w).rgba(), 0xFFFFFFFFu) << w->metaObject()->className();

    theme.SetVariant(ThemeVariant::Dark);
    for (QWidget* w : windows) {
        EXPECT_TRUE(w->isVisible());
        // The value is alpha, red, green, blue: 0x18, 0x1C, 0x22 is 24, 28, 34, the same colour
        // that the sheet test looks for in its rgba text.
        EXPECT_EQ(CentrePixel(*w).rgba(), 0xFF181C22u) << w->metaObject()->className();
    }
    theme.SetVariant(ThemeVariant::Light);
    for (QWidget* w : windows) EXPECT_EQ(CentrePixel(*w).rgba(), 0xFFFFFFFFu) << w->metaObject()->className();
}

// The toolkit polishes a widget anew whenever it tells it of a style change. Putting a new sheet over
// the old one told each widget once for itself and once for every ancestor; a switch must tell every
// widget of a deep tree once, and the deepest still takes the colours of the new variant.
TEST_F(AppThemeTest, ASwitchTellsEveryOpenWidgetOfTheNewStyleOnce) {
    // Installed on the application, so it sees events bound for every widget. It returns false to
    // let each event go on to its receiver; otherwise the widgets would never restyle.
    class StyleChanges final : public QObject {
    public:
        std::map<QObject*, int> Heard;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::StyleChange) ++Heard[watched];
            return false;
        }
    };
    QWidget window;
    QWidget* parent = &window;
    std::vector<QWidget*> tree{&window};
    for (int depth = 0; depth < 6; ++depth) {
        parent = new QFrame(parent);
        tree.push_back(parent);
        new QVBoxLayout(parent);
        // On the first pass the frame's parent is the window, which has no layout yet, so nothing
        // is added; the window gets its layout after the loop and takes tree[1] then.
        if (auto* above = parent->parentWidget()->layout()) above->addWidget(parent);
    }
    auto* label = new QLabel(QStringLiteral("Sun"), parent);
    parent->layout()->addWidget(label);
    StyleClasses::Add(label, QStringLiteral("regularLabel"));
    tree.push_back(label);
    new QVBoxLayout(&window);
    window.layout()->addWidget(tree[1]);
    window.show();
    // Delivers events still queued from showing the window, so that they are not counted as part
    // of the switch.
    QApplication::processEvents();

    for (auto variant : {ThemeVariant::Dark, ThemeVariant::Light}) {
        StyleChanges changes;
        qApp->installEventFilter(&changes);
        theme.SetVariant(variant);
        qApp->removeEventFilter(&changes);
        // Looking up a widget that heard nothing inserts a zero, so a missed widget fails here
        // just as one told twice does.
        for (QWidget* w : tree) EXPECT_EQ(changes.Heard[w], 1) << w->metaObject()->className();
        QColor text = theme.Color("TextFillColorPrimary");
        // The label's class draws primary text at 95% of its own alpha: an opaque colour goes from
        // 1.0 to 0.95.
        text.setAlphaF(text.alphaF() * 0.95f);
        EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), text.rgba());
    }
}

TEST_F(AppThemeTest, TheSheetIsRenderedFromTheVariantInForce) {
    const QString light = qApp->styleSheet();
    EXPECT_TRUE(light.contains("rgba(255, 255, 255, 255)")) << light.toStdString();
    theme.SetVariant(ThemeVariant::Dark);
    const QString dark = qApp->styleSheet();
    EXPECT_NE(light, dark);
    EXPECT_TRUE(dark.contains("rgba(24, 28, 34, 255)")) << dark.toStdString();
    // The sheet installed on the application must be exactly what rendering gives now, so a switch
    // cannot leave an older text in place.
    EXPECT_EQ(dark, app.StyleSheet().Render());
}

TEST_F(AppThemeTest, TextBoxSelectionIsTheLightAccentAndTheCaretThePrimaryText) {
    QWidget window;
    auto* edit = new QLineEdit("selected text", &window);
    window.show();
    edit->selectAll();
    for (auto variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        theme.SetVariant(variant);
        EXPECT_EQ(edit->palette().color(QPalette::Highlight), theme.Color("SystemAccentColorLight2"));
        EXPECT_EQ(edit->palette().color(QPalette::Text), theme.Color("TextFillColorPrimary"));
    }
}

TEST_F(AppThemeTest, TheApplicationFontIsInterAtTheContentFontSize) {
    const QFont font = QApplication::font();
    EXPECT_EQ(font.pixelSize(), 12);
    // QFont only reports the family asked for; QFontInfo reports the one actually matched, so this
    // fails if Inter cannot be loaded.
    EXPECT_EQ(QFontInfo(font).family(), "Inter");
    EXPECT_TRUE(font.families().contains("DejaVu Sans"));
}

TEST_F(AppThemeTest, SheetResourcesAreFoundFromAnyWindow) {
    QDialog window;
    auto* child = new QWidget(&window);
    EXPECT_EQ(theme.FindResource(child, "DataEntryControlHeight").toDouble(), 24.0);
    EXPECT_EQ(theme.Color(child, "CheckBoxCheckGlyphForegroundUncheckedDisabled"),
              theme.Color("ControlStrokeColorSecondary"));
    // Geometries too: the sheet's chevrons and the application's icons, one object for every window.
    const Geometry chevron = theme.FindGeometry(child, "ChevronPathDataRight");
    EXPECT_EQ(chevron->boundingRect(), QRectF(0, 0, 10, 20));
    QWidget other;
    EXPECT_EQ(theme.FindGeometry(&other, "ChevronPathDataRight"), chevron);
    EXPECT_EQ(theme.FindGeometry(child, "SaveGeometry"), theme.FindGeometry(&other, "SaveGeometry"));
}

TEST_F(AppThemeTest, KeyboardFocusShowsNoFocusRectangle) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QCheckBox("Option");
    auto* other = new QLineEdit;
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    // A widget has keyboard focus only while its window is active, so without this the later
    // hasFocus check could not hold.
    QApplication::setActiveWindow(&window);
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage unfocused = box->grab().toImage();
    // A key press moves the focus, which is when styles draw a focus rectangle.
    QTest::keyClick(other, Qt::Key_Backtab);
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    ASSERT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
    // The box itself may show focus by its own border; around the label nothing changes.
    QStyleOptionButton option;
    option.initFrom(box);
    // QRect::right() is the last column inside the rectangle, so one more is the first column past
    // the indicator: a 16 pixel box at 0 has right() 15 and the label area starts at 16.
    const int labelLeft = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).right() + 1;
    const QRect label(labelLeft, 0, box->width() - labelLeft, box->height());
    EXPECT_EQ(box->grab().toImage().copy(label), unfocused.copy(label));
}

TEST_F(AppThemeTest, MenusTakeThePresenterColoursOfTheVariant) {
    QMenu menu;
    menu.addAction("First");
    menu.addAction("Second");
    for (auto variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        theme.SetVariant(variant);
        // popup returns at once, where exec would block the test until the menu closed.
        menu.popup(QPoint(0, 0));
        const QImage image = menu.grab().toImage();
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), theme.Color("MenuFlyoutPresenterBorderBrush"));
        // Four pixels in from the right and two up from the bottom lies inside the border and away
        // from the item texts, so only background is sampled.
        EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() - 2), theme.Color("MenuFlyoutPresenterBackground"));
        menu.hide();
    }
}
