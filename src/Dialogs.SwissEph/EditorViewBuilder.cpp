/*
 * Builds the frame shared by the editor windows and hands back plain pointers to the widgets and
 * actions in it. BuildEditorView calls BuildFrame first, then gives the returned grid its model
 * and binds commands to the returned menu entries and buttons; no command is bound here. The menu
 * and button helpers set caption, object name and style class in one place. SelectedRows runs
 * later, when the delete command asks for its parameter.
 */
#include "Dialogs.SwissEph/EditorViewBuilder.h"

#include "Controls.Core/Styles/MenuItemStyles.h"
#include "PresentationServices/AutomationId.h"

namespace Lumo::Dialogs::SwissEph::EditorViewDetail {

using PresentationServices::StyleClasses::Add;

namespace {

// Turns the underscore that marks an access key into Qt's ampersand, so "E_xit" becomes "E&xit"
// with x as the mnemonic. Every underscore is replaced, so a caption cannot show one.
QString Caption(QString text) {
    return text.replace(QLatin1Char('_'), QLatin1Char('&'));
}

// The action shown in the menu bar takes the plain name and the menu takes it with "Popup" added,
// which keeps the two apart in a lookup by object name. QMenuBar does not take ownership in
// addMenu(QMenu*), so the parent given to the menu is what deletes it.
QMenu* AddMenu(QMenuBar* menuBar, const QString& caption, const QString& name) {
    auto* menu = new QMenu(Caption(caption), menuBar);
    menu->setObjectName(name + QStringLiteral("Popup"));
    QAction* action = menuBar->addMenu(menu);
    action->setObjectName(name);
    Controls::Core::MenuItemStyles::AddClass(action, Controls::Core::MenuItemStyles::DialogMenuItemClass);
    return menu;
}

} // namespace

QAction* AddMenuItem(QMenu* menu, const QString& caption, const QString& name, const QString& geometry,
                     bool fontSize12) {
    QAction* action = menu->addAction(Caption(caption));
    action->setObjectName(name);
    Controls::Core::MenuItemStyles::AddClass(action, Controls::Core::MenuItemStyles::SubMenuItemClass);
    // The editors' icons carry no glyph class: their colours follow the entry's state.
    action->setIcon(Controls::Core::GlyphIcon::Create(geometry, QString()));
    if (fontSize12) {
        // Starting from the menu's font changes the size alone and keeps the family and weight.
        QFont font = menu->font();
        font.setPixelSize(12);
        action->setFont(font);
    }
    return action;
}

// Both windows use the same automationId for a given button, while elementName differs per window;
// the latter is kept as a dynamic property because the object name is already taken.
QPushButton* AddButton(QWidget* parent, const QString& caption, const QString& elementName,
                       const QString& automationId) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(automationId);
    button->setAccessibleName(automationId);
    button->setProperty("elementName", elementName);
    // In a QDialog push buttons are auto-default, so Enter could click one; this turns that off.
    button->setAutoDefault(false);
    Add(button, QStringLiteral("regularButton"));
    return button;
}

// A null grid or one without a selection model gives an empty list, the same result as no
// selection.
QVariantList SelectedRows(const QAbstractItemView* grid) {
    QVariantList rows;
    if (!grid || !grid->selectionModel()) return rows;
    // selectedRows() gives one index per fully selected row, so a row is not repeated for each of
    // its cells.
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.data(Controls::Core::DataGridItems::RowItemRole);
    return rows;
}

// Widgets go into the dock from top to bottom in the order they are added. All pointers in the
// result are set on return, but the grid has no model yet and names.IconGeometry is left for
// BuildEditorView.
EditorViewParts BuildFrame(ReferenceDataEditorWindow& window, const EditorViewNames& names) {
    EditorViewParts parts;
    PresentationServices::SetAutomationId(&window, names.WindowId);
    window.setWindowTitle(names.Title);
    window.SetInitialSize(names.Size);
    window.SetBackgroundKey(QStringLiteral("SolidBackgroundFillColorSecondary"));
    window.SetStartupLocation(DialogServices::WindowStartupLocation::CenterScreen);

    const auto [root, dock] = window.BuildContentArea(QMargins(15, 2, 15, 15), false);

    parts.MenuBar = new QMenuBar(root);
    parts.MenuBar->setObjectName(QStringLiteral("EditorMenuBar"));
    parts.MenuBar->setFixedHeight(24);
    // A native menu bar would leave the window on macOS; this keeps it in the layout under the
    // grid's own window.
    parts.MenuBar->setNativeMenuBar(false);
    dock->addWidget(parts.MenuBar);
    QMenu* file = AddMenu(parts.MenuBar, QStringLiteral("_File"), names.FileMenu);
    // The File entry's own padding, narrower than its class's.
    Controls::Core::MenuItemStyles::SetLocalPadding(file->menuAction(), QMarginsF(3, 0, 12, 0));
    parts.SaveMenuItem = AddMenuItem(file, QStringLiteral("_Save"), QStringLiteral("SaveMenuItem"),
                                     QStringLiteral("SaveGeometry"), true);
    file->addSeparator();
    parts.ExitMenuItem = AddMenuItem(file, QStringLiteral("E_xit"), QStringLiteral("ExitMenuItem"),
                                     QStringLiteral("ExitApplicationGeometry"), true);
    QMenu* data = AddMenu(parts.MenuBar, QStringLiteral("_Data"), names.DataMenu);
    // The Data entries keep the menu's own font, unlike the 12-pixel File entries.
    parts.ImportMenuItem = AddMenuItem(data, QStringLiteral("Import"), QStringLiteral("ImportMenuItem"),
                                       QStringLiteral("ImportGeometry"), false);
    parts.ExportMenuItem = AddMenuItem(data, QStringLiteral("_Export"), QStringLiteral("ExportMenuItem"),
                                       QStringLiteral("ExportGeometry"), false);

    dock->addSpacing(5);
    parts.Grid = new ReferenceDataEditorGrid(root);
    PresentationServices::SetAutomationId(parts.Grid, names.GridId);
    // Only the grid has a stretch factor, so it takes the extra height when the window grows.
    dock->addWidget(parts.Grid, 1);

    dock->addSpacing(7);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    // Qt's default tab order follows creation, so Tab goes from Add to Delete, Save and Close.
    parts.AddButton = AddButton(root, QStringLiteral("Add"), names.AddButton, QStringLiteral("AddButton"));
    parts.DeleteButton = AddButton(root, QStringLiteral("Delete"), names.DeleteButton, QStringLiteral("DeleteButton"));
    parts.SaveButton = AddButton(root, QStringLiteral("Save"), names.SaveButton, QStringLiteral("SaveButton"));
    parts.CloseButton = AddButton(root, QStringLiteral("Close"), names.CloseButton, QStringLiteral("CloseButton"));
    bar->addWidget(parts.AddButton);
    bar->addSpacing(7);
    bar->addWidget(parts.DeleteButton);
    bar->addStretch(1);
    bar->addWidget(parts.SaveButton);
    bar->addSpacing(7);
    bar->addWidget(parts.CloseButton);
    dock->addLayout(bar);
    return parts;
}

} // namespace Lumo::Dialogs::SwissEph::EditorViewDetail
