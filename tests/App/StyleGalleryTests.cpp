// A gallery of the styled classes in both theme variants, written as PNGs for a person to look at.
// The images go to ORRIVEL_GALLERY_DIR when it is set, else to a temporary folder.
#include "App/Resources/AppTheme.h"

#include "Controls.Charts/Styles/ChartsStyleSheet.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "TestSupport/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Lumo::PresentationServices;
using Lumo::Controls::Charts::ChartsStyleSheet;

namespace {

// Builds one window of sample widgets plus a popup menu, grabs both into a single sheet, and does
// so once per theme variant. BuildGallery fills the window, GalleryImage renders window and menu
// side by side, and the test switches the theme between two renderings of the same live widgets.
// The theme object has to exist before the widgets are shown, and the menu is hidden again after
// each grab so that both passes start alike. Apart from the sheet size and one background pixel
// per variant, the result is left to the eye.
QWidget* BuildGallery(QMainWindow& window) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);

    auto* header = new QLabel("Major Aspects (chartSettingsGroupHeader)");
    StyleClasses::Add(header, ChartsStyleSheet::GroupHeaderClass);
    layout->addWidget(header);
    layout->addWidget(new QLabel("A plain label in the application font"));

    auto* banner = new QFrame;
    StyleClasses::Add(banner, ChartsStyleSheet::MessageBannerClass);
    auto* bannerLayout = new QVBoxLayout(banner);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerLayout->addWidget(new QLabel("The chart engine is still starting up. (chartMessageBanner)"));
    layout->addWidget(banner);

    // The same widget type as the banner but without a style class, so a banner rule that leaks
    // onto ordinary frames becomes visible.
    auto* plain = new QFrame;
    auto* plainLayout = new QVBoxLayout(plain);
    plainLayout->setContentsMargins(0, 0, 0, 0);
    plainLayout->addWidget(new QLabel("A plain frame keeps the defaults"));
    layout->addWidget(plain);

    auto* edit = new QLineEdit("Selected text in a text box");
    // Thirteen characters cover exactly "Selected text", leaving the rest unselected so that both
    // colours appear in one box.
    edit->setSelection(0, 13);
    layout->addWidget(edit);

    auto* row = new QHBoxLayout;
    auto* check = new QCheckBox("Check box");
    check->setChecked(true);
    row->addWidget(check);
    auto* combo = new QComboBox;
    combo->addItems({"Placidus", "Koch"});
    row->addWidget(combo);
    row->addWidget(new QPushButton("Button"));
    auto* disabled = new QPushButton("Disabled");
    disabled->setEnabled(false);
    row->addWidget(disabled);
    layout->addLayout(row);

    // The window takes ownership of the content here, and with it the child widgets that the
    // layouts parented.
    window.setCentralWidget(content);
    window.resize(460, 300);
    return content;
}

QImage GalleryImage(QMainWindow& window, QMenu& menu) {
    // Handles pending layout, style and paint events first; otherwise the grab could show the
    // state before a theme switch.
    QApplication::processEvents();
    const QImage windowImage = window.grab().toImage();
    // Unlike exec, popup returns at once, so the open menu can be grabbed in the next steps.
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    const QImage menuImage = menu.grab().toImage();
    menu.hide();
    // The sheet holds both images with a 24 pixel gap: a window 460 wide and a menu 120 wide give
    // 604. The height is that of the taller image.
    QImage sheet(windowImage.width() + menuImage.width() + 24, std::max(windowImage.height(), menuImage.height()),
                 QImage::Format_ARGB32);
    sheet.fill(Qt::magenta); // anything the gallery does not cover stands out
    QPainter painter(&sheet);
    painter.drawImage(0, 0, windowImage);
    painter.drawImage(windowImage.width() + 24, 0, menuImage);
    return sheet;
}

} // namespace

TEST(StyleGalleryTest, WritesTheStyledClassesInBothVariants) {
    TestSupport::TempDir temp;
    const char* configured = std::getenv("ORRIVEL_GALLERY_DIR");
    const QString folder = configured ? QString::fromLocal8Bit(configured) : QString::fromStdString(temp.Path().string());
    // The result is not checked here; a folder that could not be made shows up when the images are
    // saved.
    QDir().mkpath(folder);

    Orrivel::AppTheme app(ThemeVariant::Light);
    QMainWindow window;
    BuildGallery(window);
    QMenu menu;
    menu.addAction("New Natal Chart");
    menu.addAction("Open Chart...");
    menu.addSeparator();
    menu.addAction("Exit");
    window.show();

    const QImage light = GalleryImage(window, menu);
    // The widgets are not rebuilt, so the dark image also tests that a variant change restyles
    // existing widgets.
    app.Theme().SetVariant(ThemeVariant::Dark);
    const QImage dark = GalleryImage(window, menu);
    ASSERT_TRUE(light.save(folder + "/style-gallery-light.png"));
    ASSERT_TRUE(dark.save(folder + "/style-gallery-dark.png"));
    // The variants may differ in colour but not in metrics; a changed padding or font size in one
    // of them would show up here.
    EXPECT_EQ(light.size(), dark.size());
    // Two pixels from the left and near the bottom lies within the 16 pixel content margin, so the
    // pixel shows the window background: at a height of 300 it is row 297. A menu taller than the
    // window would put magenta there instead.
    EXPECT_EQ(light.pixelColor(2, light.height() - 3).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(dark.pixelColor(2, dark.height() - 3).rgba(), 0xFF181C22u);
}
