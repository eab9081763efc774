// Every dialog in the light and the dark theme, at device-pixel ratios 1 and 2: each picture shows
// the dialog's own background and its texts and icons in the theme's colours at their named places.
// The pictures are also saved for a person to look at (<build>/test-output/), with the title-bar
// icons on one contact sheet.
#include "Dialogs.Core/AboutDialogWindow.h"
#include "Dialogs.Core/IconResources.h"
#include "Dialogs.Core/NameDataEntryDialog.h"

#include "App/Resources/AppTheme.h"
#include "DialogServices/IconHelper.h"
#include "MessageDialogs/IconResources.h"
#include "MessageDialogs/MessageDialog.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo::Dialogs::Core;
using namespace Lumo::MessageDialogs;
using Lumo::DialogServices::IconHelper;
using Lumo::PresentationServices::ThemeVariant;
using namespace TestSupport;

namespace {

// A named part and the theme colour its ink must show in.
struct InkProbe {
    QString Part;
    QString ColorKey;
};

class DialogGallery : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};

    // Shows the dialog, then in each theme at each ratio checks the background colour at its top-left
    // corner and the ink of each probed part.
    void Shoot(QWidget& window, const QString& name, const QString& backgroundKey, const std::vector<InkProbe>& inks) {
        ShowAndWait(window);
        // Past the 150 ms entrance fade of the dialog's content.
        FinishEntranceFades();
        for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
            SetTheme(app.Theme(), variant);
            const QString theme = variant == ThemeVariant::Light ? "light" : "dark";
            for (qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE((name + " " + theme + QString(" x%1").arg(ratio)).toStdString());
                const QImage picture = Grab(window, ratio);
                SavePng(picture, (ratio == 1.0 ? name : name + "@2x") + "-" + theme);
                EXPECT_TRUE(ColorNear(ColorAt(picture, {2, 2}), app.Theme().Color(&window, backgroundKey)))
                    << ColorAt(picture, {2, 2}).name(QColor::HexArgb).toStdString();
                for (const InkProbe& probe : inks)
                    EXPECT_TRUE(PartShowsInk(window, picture, probe.Part, app.Theme().Color(&window, probe.ColorKey)))
                        << probe.Part.toStdString() << " in " << probe.ColorKey.toStdString();
            }
        }
        SetTheme(app.Theme(), ThemeVariant::Light);
    }
};

} // namespace

TEST_F(DialogGallery, MessageBoxes) {
    const std::pair<MessageDialogType, const char*> kinds[] = {
        {MessageDialogType::Error, "message-error"},
        {MessageDialogType::Ok, "message-ok"},
        {MessageDialogType::OkCancel, "message-okcancel"},
        {MessageDialogType::YesNo, "message-yesno"},
        {MessageDialogType::YesNoCancel, "message-yesnocancel"},
    };
    for (const auto& [kind, name] : kinds) {
        MessageDialog dialog("Unsaved Changes", "The chart has unsaved changes. Save them before closing?", kind);
        const QString icon = kind == MessageDialogType::Error      ? "ErrorImage"
                             : kind == MessageDialogType::Ok ||
                                       kind == MessageDialogType::OkCancel ? "InformationImage"
                                                                           : "QuestionImage";
        Shoot(dialog, name, "SolidBackgroundFillColorTertiary",
              {{"MessageText", "TextFillColorPrimary"}, {icon, "SystemChromeGrayColor"}});
    }
    MessageDialog longText("Error",
                           "The following error occurred while saving the chart:\r\nThe file "
                           "/home/user/Charts/A very long chart name that goes on and on.orrivel could not be "
                           "written because the disk is full.",
                           MessageDialogType::Error);
    Shoot(longText, "message-long", "SolidBackgroundFillColorTertiary",
          {{"MessageText", "TextFillColorPrimary"}, {"ErrorImage", "SystemChromeGrayColor"}});
}

TEST_F(DialogGallery, NameEntry) {
    NameDataEntryDialog dialog;
    dialog.SetText("Major aspects");
    Shoot(dialog, "name-entry", "SolidBackgroundFillColorBase", {{"PART_TextBox", "TextFillColorPrimary"}});
    NameDataEntryDialog empty;
    Shoot(empty, "name-entry-empty", "SolidBackgroundFillColorBase", {});
}

TEST_F(DialogGallery, About) {
    AboutDialogWindow glyph(new AboutDialogViewModel("Orrivel", "1.4.2", std::nullopt), {});
    Shoot(glyph, "about-glyph", "SystemChromeHighColor",
          {{"ApplicationIconGlyph", "ControlStrokeColorDefault"},
           {"ApplicationNameLabel", "TextFillColorPrimary"},
           {"VersionText", "TextFillColorPrimary"},
           {"MakerNoticeLabel", "TextFillColorPrimary"}});
}

TEST_F(DialogGallery, TitleBarIcons) {
    // A contact sheet: each geometry at 32 and 64 pixels (the bitmaps the title bar gets), light then dark.
    QWidget scope;
    Lumo::PresentationServices::ThemeManager::SetResourceScope(&scope, Lumo::MessageDialogs::IconResources::Create());
    QWidget editScope;
    Lumo::PresentationServices::ThemeManager::SetResourceScope(&editScope,
                                                               Lumo::Dialogs::Core::IconResources::Create());
    const std::pair<QString, QWidget*> keys[] = {{"ErrorDialogGeometry", &scope},
                                                 {"InformationDialogGeometry", &scope},
                                                 {"QuestionDialogGeometry", &scope},
                                                 {"EditIconGeometry", &editScope}};
    QImage sheet(4 * 110, 2 * 80, QImage::Format_ARGB32);
    QPainter painter(&sheet);
    int row = 0;
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetTheme(app.Theme(), variant);
        painter.fillRect(QRect(0, row * 80, sheet.width(), 80), app.Theme().Color("SolidBackgroundFillColorBase"));
        int column = 0;
        for (const auto& [key, where] : keys) {
            const QImage small = IconHelper::RenderGeometryIcon(key, 0.1, where, 1.0);
            const QImage large = IconHelper::RenderGeometryIcon(key, 0.1, where, 2.0);
            ASSERT_FALSE(small.isNull()) << key.toStdString();
            // Drawn in the theme's secondary text colour, at both sizes.
            const QColor ink = app.Theme().Color(where, "TextFillColorSecondary");
            EXPECT_TRUE(ShowsInk(small, QRect(0, 0, 32, 32), ink)) << key.toStdString();
            EXPECT_TRUE(ShowsInk(large, QRect(0, 0, 32, 32), ink)) << key.toStdString();
            QImage largeAtOne = large;
            largeAtOne.setDevicePixelRatio(1.0);
            painter.drawImage(column * 110 + 4, row * 80 + 8, small);
            painter.drawImage(column * 110 + 40, row * 80 + 8, largeAtOne);
            ++column;
        }
        ++row;
    }
    painter.end();
    SetTheme(app.Theme(), ThemeVariant::Light);
    SavePng(sheet, "title-bar-icons");
}
