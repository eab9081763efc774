/*
 * Builds the whole about box in its constructor and then lets bindings fill it. The window first
 * adopts the view model, then lays out the header, version, maker notice and Close button from top
 * to bottom, leaving the name and version labels empty. The bindings at the end supply those
 * texts, choose between the icon image and the glyph, and turn the icon's address into a pixmap
 * through the converter passed in. The converter runs inside a binding, so a failure to read the
 * asset is caught there and costs the picture, not the dialog.
 */
#include "Dialogs.Core/AboutDialogWindow.h"

#include "Common/Exceptions.h"
#include "DialogServices/ThemedIcon.h"
#include "DialogServices/ThemedPathIcon.h"
#include "DialogServices/WindowDataContext.h"
#include "MessageDialogs/IconResources.h"
#include "PresentationServices/AutomationId.h"
#include "PresentationServices/Binding/Binding.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace Lumo::Dialogs::Core {

using PresentationServices::StyleClasses::Add;
using PresentationServices::SetAutomationId;

namespace {


// Plain text format makes a name or version containing markup characters appear as written. The
// size is in pixels, so it does not follow the font's point size.
QLabel* TextLabel(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// The icon image of an asset address, scaled into the 60 x 60 cell with high-quality scaling and
// sharp at the window's pixel ratio; empty for no address or an asset that cannot be read.
QPixmap IconPixmap(const QVariant& address, const AboutDialogWindow::AssetImageConverter& converter, qreal ratio) {
    const QString path = address.toString();
    // An empty std::function throws when called, so a missing converter is treated like a missing
    // address.
    if (path.trimmed().isEmpty() || !converter) return {};
    std::optional<QImage> image;
    try {
        image = converter(path);
    } catch (const std::exception& e) {
        // An asset that cannot be read leaves the image empty.
        qWarning("The application icon could not be read: %s", e.what());
    }
    // Reached with no image both when the converter returns none and when it threw above.
    if (!image || image->isNull()) return {};
    const int side = AboutDialogWindow::IconSide;
    // Scales to device pixels, then records the ratio so that the pixmap is drawn at its logical
    // size. At a ratio of 1.5 the box is 90 x 90: a 200 x 100 image becomes 90 x 45 pixels and is
    // drawn as 60 x 30. Without the recorded ratio it would be drawn 90 wide and overflow the
    // cell.
    QImage scaled = image->scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(scaled);
}

} // namespace

AboutDialogWindow::AboutDialogWindow(AboutDialogViewModel* viewModel, AssetImageConverter converter, QWidget* parent)
    : DialogWindow(parent), m_viewModel(viewModel) {
    // Must come before the first use of the pointer, on the next line.
    if (!m_viewModel) throw ArgumentNullException("An about dialog view model is required.", "viewModel");
    // From here the window deletes the view model with its other children, even if a later step of
    // this constructor throws.
    m_viewModel->setParent(this);
    DialogServices::WindowDataContext::Set(this, m_viewModel);

    SetAutomationId(this, QStringLiteral("AboutDialogWindow"));
    setWindowTitle(Title);
    setFixedSize(WindowWidth, WindowHeight);
    SetBackgroundKey(QStringLiteral("SystemChromeHighColor"));
    // Scopes the message dialogs' icon dictionary to this window; the window's own icon, set at
    // the end, is named by a key from the same class.
    PresentationServices::ThemeManager::SetResourceScope(this, MessageDialogs::IconResources::Create());

    const auto [root, rows] = BuildContentArea(QMargins(15, 10, 15, 15), false);

    // Header: the icon (the image asset, or the application glyph when no asset is named) and the name.
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    auto* iconCell = new QWidget(root);
    iconCell->setFixedSize(IconSide, IconSide);
    // The cell has no layout, so the image and the glyph both lie at its top-left corner and fill
    // it. Their opposite visibility bindings below decide which one shows.
    auto* iconImage = new QLabel(iconCell);
    SetAutomationId(iconImage, QStringLiteral("ApplicationIconImage"));
    iconImage->setFixedSize(IconSide, IconSide);
    iconImage->setAlignment(Qt::AlignCenter);
    auto* iconGlyph = new DialogServices::ThemedPathIcon(QStringLiteral("AppIconGeometry"),
                                                         QStringLiteral("ControlStrokeColorDefault"), iconCell);
    SetAutomationId(iconGlyph, QStringLiteral("ApplicationIconGlyph"));
    iconGlyph->setFixedSize(IconSide, IconSide);
    header->addWidget(iconCell, 0, Qt::AlignCenter);

    auto* name = TextLabel(QString(), 32, root);
    SetAutomationId(name, QStringLiteral("ApplicationNameLabel"));
    // Starts from the label's current font so that the 32 pixel size is kept when the weight
    // changes.
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    name->setContentsMargins(2, 0, 2, 2);
    header->addSpacing(15);
    header->addWidget(name, 1, Qt::AlignLeft | Qt::AlignVCenter);
    rows->addLayout(header);

    // Version: a 100-wide caption column, the version on one line beside it.
    rows->addSpacing(10);
    auto* version = new QHBoxLayout;
    version->setSpacing(0);
    auto* caption = TextLabel(QStringLiteral("Version:"), 16, root);
    caption->setFixedWidth(100);
    version->addWidget(caption, 0, Qt::AlignVCenter);
    auto* versionText = TextLabel(QString(), 16, root);
    SetAutomationId(versionText, QStringLiteral("VersionText"));
    versionText->setWordWrap(false);
    // The text keeps to one line; a version longer than the column is cut at the window's edge.
    versionText->setMinimumWidth(0);
    // Ignored keeps the layout from taking a width from the label's text, so a long version cannot
    // push the row wider.
    versionText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    version->addWidget(versionText, 1, Qt::AlignVCenter);
    rows->addLayout(version);

    rows->addSpacing(10);
    auto* maker = TextLabel(MakerNotice, 12, root);
    SetAutomationId(maker, QStringLiteral("MakerNoticeLabel"));
    maker->setContentsMargins(4, 2, 2, 2);
    rows->addWidget(maker, 0, Qt::AlignLeft);

    rows->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), root);
    SetAutomationId(close, QStringLiteral("CloseButton"));
    Add(close, QStringLiteral("regularButton"));
    // The local variable named close is the button and hides the window's member function, hence
    // the call through this.
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    buttons->addWidget(close);
    rows->addLayout(buttons);
    rows->addStretch(1);

    // One-way reads of the view model.
    using PresentationServices::Binding;
    using PresentationServices::BindingTarget;
    const QVariant source = QVariant::fromValue(m_viewModel);
    Binding::Bind(BindingTarget::Property(name, "text"), source, {AboutDialogViewModel::ApplicationNameProperty()});
    Binding::Bind(BindingTarget::Property(versionText, "text"), source,
                  {AboutDialogViewModel::VersionNumberProperty()});
    // Visibility follows the path, not the outcome of reading it: a path that is named but cannot
    // be read hides the glyph and leaves the cell blank.
    Binding::Bind(BindingTarget::Property(iconImage, "visible"), source,
                  {AboutDialogViewModel::HasIconAssetProperty()});
    PresentationServices::BindingOptions negated;
    negated.ToTarget = [](const QVariant& has) { return QVariant(!has.toBool()); };
    Binding::Bind(BindingTarget::Property(iconGlyph, "visible"), source, {AboutDialogViewModel::HasIconAssetProperty()},
                  negated);
    // The converter moves into this closure, which keeps it for later calls; the constructor's
    // parameter must not be used after this. The pixel ratio is read when an address is delivered,
    // not once at construction.
    Binding::Bind(BindingTarget::Custom(iconImage,
                                        [iconImage, converter = std::move(converter)](const QVariant& address) {
                                            iconImage->setPixmap(
                                                IconPixmap(address, converter, iconImage->devicePixelRatioF()));
                                        }),
                  source, {AboutDialogViewModel::IconAssetPathProperty()});

    DialogServices::ThemedIcon::SetGeometry(this, MessageDialogs::IconResources::InformationDialogGeometry);
}

} // namespace Lumo::Dialogs::Core
