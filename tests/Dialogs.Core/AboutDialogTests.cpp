/*
 * Shows the about dialog with different view models and checks its header, fixed layout, theme
 * colours and ways of closing. The view model's asset path decides between image and glyph, and a
 * converter passed to the window turns that path into a picture. The fixture's converter stands in
 * for real decoding and records each path it is asked for, so tests can tell whether it was
 * called. The application theme belongs to the fixture and therefore outlives the windows made
 * inside each test.
 */
#include "Dialogs.Core/AboutDialogWindow.h"

#include "App/Resources/AppTheme.h"
#include "AppServices.Core/ApplicationVersion.h"
#include "DialogServices/ThemedIcon.h"
#include "TestSupport/Await.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Lumo::Dialogs::Core;
using Lumo::DialogServices::DialogWindow;
using Lumo::PresentationServices::ThemeVariant;
using namespace TestSupport;

namespace {

class AboutDialogTest : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};
    // Paths in the order of the calls; an empty list proves that no conversion was tried.
    QStringList converted;

    // A converter that knows one asset: a 120 x 120 red square.
    AboutDialogWindow::AssetImageConverter converter = [this](const QString& path) -> std::optional<QImage> {
        // Recorded before the path is checked, so failed conversions are listed too.
        converted << path;
        if (path != "Assets/Images/orrivel-icon.png") return std::nullopt;
        // Twice the 60 x 60 of the label, so the size checks fail unless the picture is fitted to
        // it.
        QImage image(120, 120, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    };
};

} // namespace

TEST_F(AboutDialogTest, TheViewModelOfTheApplicationNamesTheProductItsVersionAndIcon) {
    // The factory returns a raw pointer, and no window is involved here, so the test has to delete
    // it.
    std::unique_ptr<AboutDialogViewModel> vm(AboutDialogViewModel::CreateForApplication());
    EXPECT_EQ(vm->ApplicationName(), "Orrivel");
    EXPECT_EQ(vm->VersionNumber().toStdString(), Lumo::AppServices::Core::ApplicationVersion::Get());
    EXPECT_FALSE(vm->VersionNumber().isEmpty());
    EXPECT_EQ(vm->IconAssetPath(), std::optional<QString>("Assets/Images/orrivel-icon.png"));
    EXPECT_TRUE(vm->HasIconAsset());
    for (const std::optional<QString>& blank :
         {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>("  \t")}) {
        // An absent path, an empty one and one of only whitespace all count as no asset.
        EXPECT_FALSE(AboutDialogViewModel("Orrivel", "1.0.0", blank).HasIconAsset());
    }
}

TEST_F(AboutDialogTest, WithAnAssetTheImageShowsAndTheGlyphIsHidden) {
    AboutDialogWindow window(new AboutDialogViewModel("Orrivel", "1.4.2", QString("Assets/Images/orrivel-icon.png")),
                             converter);
    ShowAndWait(window);
    auto& image = Require<QLabel>(window, "ApplicationIconImage");
    auto& glyph = Require<QWidget>(window, "ApplicationIconGlyph");
    EXPECT_TRUE(image.isVisible());
    EXPECT_FALSE(glyph.isVisible());
    EXPECT_EQ(image.size(), QSize(60, 60));
    // Compared in device-independent pixels, so that the check holds at any pixel ratio.
    EXPECT_EQ(image.pixmap().deviceIndependentSize().toSize(), QSize(60, 60));
    EXPECT_TRUE(ColorNear(PixelAt(image, {30, 30}), QColor(Qt::red)));
    // The list has one entry: the path arrives unchanged and is converted once, not again for each
    // paint.
    EXPECT_EQ(converted, QStringList{"Assets/Images/orrivel-icon.png"});
}

TEST_F(AboutDialogTest, WithoutAnAssetTheApplicationGlyphShows) {
    AboutDialogWindow window(new AboutDialogViewModel("Orrivel", "1.4.2", QString("   ")), converter);
    ShowAndWait(window);
    EXPECT_FALSE(Require<QWidget>(window, "ApplicationIconImage").isVisible());
    auto& glyph = Require<QWidget>(window, "ApplicationIconGlyph");
    EXPECT_TRUE(glyph.isVisible());
    EXPECT_EQ(glyph.size(), QSize(60, 60));
    // The glyph is drawn in the default control stroke colour somewhere in its square.
    const QImage drawn = Grab(glyph);
    const QColor stroke = app.Theme().Color("ControlStrokeColorDefault");
    // The scan assumes no position within the glyph, and both loops stop at the first match.
    bool found = false;
    for (int y = 0; y < 60 && !found; ++y)
        for (int x = 0; x < 60 && !found; ++x)
            found = ColorNear(drawn.pixelColor(x, y), stroke);
    EXPECT_TRUE(found);
    // A blank path must be sorted out before the converter, not by its failure.
    EXPECT_TRUE(converted.isEmpty());
}

TEST_F(AboutDialogTest, AnAssetThatCannotBeDecodedLeavesTheHeaderWithoutAnIcon) {
    AboutDialogWindow window(new AboutDialogViewModel("Orrivel", "1.4.2", QString("Assets/missing.png")), converter);
    ShowAndWait(window);
    auto& image = Require<QLabel>(window, "ApplicationIconImage");
    // The path is not blank, so the image is chosen and the glyph stays hidden; a failed
    // conversion does not switch back to the glyph.
    EXPECT_TRUE(image.pixmap().isNull());
    EXPECT_FALSE(Require<QWidget>(window, "ApplicationIconGlyph").isVisible());
}

TEST_F(AboutDialogTest, TheWindowHasItsFixedSizeTitleAndInformationIcon) {
    AboutDialogWindow window(new AboutDialogViewModel("Orrivel", "1.4.2", std::nullopt), converter);
    ShowAndWait(window);
    EXPECT_EQ(window.objectName(), "AboutDialogWindow");
    EXPECT_EQ(window.windowTitle(), "About Dialog");
    EXPECT_EQ(window.size(), QSize(327, 225));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(Lumo::DialogServices::ThemedIcon::GetGeometry(&window), "InformationDialogGeometry");
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(Require<QLabel>(window, "ApplicationNameLabel").text(), "Orrivel");
    EXPECT_EQ(Require<QLabel>(window, "ApplicationNameLabel").font().pixelSize(), 32);
    EXPECT_EQ(Require<QLabel>(window, "VersionText").text(), "1.4.2");
    // The background is the high chrome colour.
    EXPECT_TRUE(ColorNear(PixelAt(window, {5, window.height() - 5}), app.Theme().Color("SystemChromeHighColor")));
    // The colour is looked up again after the switch, so the second check passes only if the open
    // window repaints with the dark value.
    SetTheme(app.Theme(), ThemeVariant::Dark);
    EXPECT_TRUE(ColorNear(PixelAt(window, {5, window.height() - 5}), app.Theme().Color("SystemChromeHighColor")));
}

TEST_F(AboutDialogTest, ALongVersionStaysOnOneLine) {
    AboutDialogWindow shortOne(new AboutDialogViewModel("Orrivel", "1.4.2", std::nullopt), converter);
    AboutDialogWindow longOne(
        new AboutDialogViewModel("Orrivel", "1.4.2-beta.7+5f2c9e1aa0b3c4d5e6f7a8b9c0d1e2f3a4b5c6d7e8f9", std::nullopt),
        converter);
    ShowAndWait(shortOne);
    ShowAndWait(longOne);
    // Measured against a short version instead of a fixed number, so the check does not depend on
    // the font.
    EXPECT_EQ(Require<QLabel>(longOne, "VersionText").height(), Require<QLabel>(shortOne, "VersionText").height());
    EXPECT_FALSE(Require<QLabel>(longOne, "VersionText").wordWrap());
    EXPECT_EQ(longOne.size(), QSize(327, 225));
}

TEST_F(AboutDialogTest, CloseClosesAndEscapeDoesNot) {
    QWidget owner;
    ShowAndWait(owner);
    QPointer<DialogWindow> window =
        new AboutDialogWindow(new AboutDialogViewModel("Orrivel", "1.4.2", std::nullopt), converter);
    // Not awaited yet, because the dialog has to be open while the test presses keys; events are
    // processed first so that it is really shown.
    auto shown = DialogWindow::ShowDialogAsync(window, &owner);
    ProcessEvents();
    PressKey(*window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    Click(Require<QPushButton>(*window, "CloseButton"));
    // Waiting after the click makes sure that closing has finished before the state is read.
    Await(std::move(shown));
    EXPECT_FALSE(window->isVisible());
    // Closing only hides the dialog, so the test deletes it; had it been deleted already, the
    // QPointer would hold null and the delete would do nothing.
    delete window.data();
}
