// The small desktop services: only web addresses reach the browser, the pickers need a main window,
// the clipboard takes plain text, and a saved chart goes to the shell's chart-window opener.
#include "App/Services/ShowWindowService.h"
#include "Common/Exceptions.h"
#include "ShellFakes.h"
#include "TestSupport/Await.h"

#include "../../ChartFiles/SampleDocuments.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace Orrivel::Services;
using TestSupport::Await;

// Drives the small desktop services through callables handed to their constructors or calls, so a
// test decides what the browser, the file pickers, the main window and the clipboard answer.
// Lambdas and recording fakes take the place of the real collaborators and keep what reached them.
// The tests pair a working collaborator with one that is absent or fails, because the answers
// differ: a refusal by return value, an empty optional, an exception or a silent no-op. Order
// matters in the saved-chart test, where the same call fails before SetChartWindows and succeeds
// after it.
TEST(DocumentHandlerService, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    std::vector<QUrl> opened;
    auto opener = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // The refused values cover foreign schemes, an https address without a host, text without a
    // scheme and an empty string.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x", "mailto:a@b.c",
                                "https://", "not an address", ""})
        EXPECT_FALSE(DocumentHandlerService::OpenWebAddress(QString::fromLatin1(refused), opener)) << refused;
    // The false results alone would not show that the opener stayed untouched, so its record is
    // checked as well.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(DocumentHandlerService::OpenWebAddress("https://docs.example.com/orrivel", opener));
    EXPECT_TRUE(DocumentHandlerService::OpenWebAddress("http://localhost:8080/x", opener));
    EXPECT_EQ(opened.size(), 2u);

    // The constructor checks the address, so a bad documentation address fails before anything can
    // be opened.
    EXPECT_THROW(DocumentHandlerService("file:///tmp/docs.html", opener), Lumo::ArgumentException);
    DocumentHandlerService documentation("https://docs.example.com/orrivel", opener);
    documentation.OpenDocumentation();
    EXPECT_EQ(opened.back(), QUrl("https://docs.example.com/orrivel"));
    DocumentHandlerService failing("https://docs.example.com/orrivel", [](const QUrl&) { return false; });
    EXPECT_THROW(failing.OpenDocumentation(), Lumo::InvalidOperationException) << "a browser that fails is reported";
}

TEST(ShowWindowService, NeedsAPickerAccessorAndAnswersNothingWithoutAMainWindow) {
    try {
        // The missing accessor must fail here at construction; reaching the next line means it was
        // accepted.
        ShowWindowService service(nullptr, {});
        ADD_FAILURE() << "a missing accessor is refused";
    } catch (const Lumo::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "storageProviderFactory");
    }
    // Here the accessor exists but yields a null provider, which counts as a cancelled pick (an
    // empty optional) and not as an error.
    ShowWindowService service([] { return std::shared_ptr<Interfaces::IStorageProvider>(); }, {});
    EXPECT_EQ(Await(service.ShowOpenFileDialogAsync({})), std::nullopt);

    auto pickers = std::make_shared<ShellTesting::FakeStorageProvider>();
    pickers->Answer = "/charts/a.orrivel";
    ShowWindowService withPickers([pickers] { return pickers; }, {});
    EXPECT_EQ(Await(withPickers.ShowOpenFileDialogAsync({})), QString("/charts/a.orrivel"));
}

// Records the saved charts it is asked to open.
class SavedChartOpener final : public Interfaces::IChartWindowOpener {
public:
    struct Opened {
        std::string Path;
        QWidget* Owner;
    };
    // Entries stay in call order. The document itself is not kept, so the test can check the path
    // and the owner but not the chart's content.
    std::vector<Opened> Saved;
    bool CanShowNewChart(Lumo::AppServices::SwissEph::ChartType) const override { return true; }
    void ShowNewChart(Lumo::AppServices::SwissEph::ChartType, QWidget*) override {}
    void ShowSavedChart(const Orrivel::ChartFiles::ChartDocument&, const std::string& path, QWidget* owner) override {
        Saved.push_back({path, owner});
    }
};

TEST(ShowWindowService, ASavedChartGoesToTheOpenerOverTheMainWindowAndWithoutOneIsAnError) {
    QWidget mainWindow;
    // The main-window accessor is filled in and the member after it is left empty, so the service
    // starts without a chart-window opener.
    ShowWindowService service([] { return std::shared_ptr<Interfaces::IStorageProvider>(); },
                              {[&mainWindow] { return &mainWindow; }, {}});
    try {
        service.ShowSavedChart(ChartFilesTests::NatalDocument(), "/charts/a.orrivel");
        ADD_FAILURE() << "no chart windows";
    } catch (const Lumo::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Chart windows are not available in this version of Orrivel.");
    }

    // The test keeps its own shared pointer so that it can read the records after handing the
    // opener over.
    auto opener = std::make_shared<SavedChartOpener>();
    service.SetChartWindows(opener);
    service.ShowSavedChart(ChartFilesTests::NatalDocument(), "/charts/a.orrivel");
    ASSERT_EQ(opener->Saved.size(), 1u);
    EXPECT_EQ(opener->Saved[0].Path, "/charts/a.orrivel");
    EXPECT_EQ(opener->Saved[0].Owner, &mainWindow);
}

TEST(ClipboardService, PutsPlainTextWhenThereIsAClipboardAndNothingOtherwise) {
    // A null clipboard must let the awaited task finish normally; the text is dropped.
    ClipboardService none([]() -> QClipboard* { return nullptr; });
    EXPECT_NO_THROW(Await(none.SetTextAsync("lost")));
    ClipboardService service([] { return QGuiApplication::clipboard(); });
    Await(service.SetTextAsync("Sun 10°20' Aries"));
    // The degree sign is not ASCII, so the expected text is decoded explicitly as UTF-8.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Sun 10°20' Aries"));
}

} // namespace
