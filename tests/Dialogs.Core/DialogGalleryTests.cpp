// Every dialog grabbed to PNG in the light and the dark theme, at device-pixel ratios 1 and 2, with
// their title-bar icons on one contact sheet, for a person to look at (<build>/test-output/).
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

#include <filesystem>

using namespace Lumo::Dialogs::Core;
using namespace Lumo::MessageDialogs;
using Lumo::DialogServices::IconHelper;
using Lumo::PresentationServices::ThemeVariant;
using namespace TestSupport;

namespace {

class DialogGallery : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};

    void Shoot(QWidget& window, const QString& name) {
        ShowAndWait(window);
        // Past the 150 ms entrance fade of the dialog's content.
        FinishEntranceFades();
        for (qreal ratio : {1.0, 2.0}) {
            const auto [light, dark] =
                GrabToPngInBothThemes(window, app.Theme(), ratio == 1.0 ? name : name + "@2x", ratio);
            EXPECT_TRUE(std::filesystem::exists(light));
            EXPECT_TRUE(std::filesystem::exists(dark));
        }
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
        Shoot(dialog, name);
    }
    MessageDialog longText("Error",
                           "The following error occurred while saving the chart:\r\nThe file "
                           "/home/user/Charts/A very long chart name that goes on and on.orrivel could not be "
                           "written because the disk is full.",
                           MessageDialogType::Error);
    Shoot(longText, "message-long");
}

TEST_F(DialogGallery, NameEntry) {
    NameDataEntryDialog dialog;
    dialog.SetText("Major aspects");
    Shoot(dialog, "name-entry");
    NameDataEntryDialog empty;
    Shoot(empty, "name-entry-empty");
}

TEST_F(DialogGallery, About) {
    AboutDialogWindow glyph(new AboutDialogViewModel("Orrivel", "1.4.2", std::nullopt), {});
    Shoot(glyph, "about-glyph");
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
    EXPECT_TRUE(std::filesystem::exists(SavePng(sheet, "title-bar-icons")));
}
