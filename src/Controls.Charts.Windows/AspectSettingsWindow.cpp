/*
 * Builds the window that edits a chart type's aspect settings, and keeps at most one registered
 * window per chart type. The editor view model is the source of truth: a list model mirrors its
 * settings, the list's current row is written to its selected setting, and a change of that
 * setting rebuilds the detail pane. Window-long bindings live in m_bindings, those of the shown
 * row in m_detailBindings, which is cleared at each new selection. Dragging and the keyboard both
 * reorder through the editor, and the list follows from its change events. Teardown stops the
 * bindings before the list and its model go.
 */
#include "Controls.Charts.Windows/AspectSettingsWindow.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"
#include "Controls.Charts.Windows/ColorView.h"
#include "Controls.Charts.Windows/OwnedWindows.h"
#include "Controls.Charts/Styles/ChartsStyleSheet.h"
#include "Controls.Core/DataGridItems.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.Core/NumericTextBox.h"
#include "PresentationServices/Binding/DescriptorUse.h"
#include "Library/EnumExtensions.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Lumo::Controls::Charts::Windows {

namespace AS = AppServices::SwissEph;
using PresentationServices::StyleClasses::Add;
using Panels::SetAutomationId;
using ViewModels::AspectSettingItemViewModel;
using ViewModels::AspectSettingsViewModel;
using Row = AspectSettingsWindow::Row;

// The aspect list as the list box sees it: one row per aspect, showing its name; column 0 holds the
// row's view model under DataGridItems::RowItemRole for the reorder helpers.
class AspectSettingsListModel final : public QAbstractListModel {
public:
    AspectSettingsListModel(ObservableList<Row>& rows, std::function<void()> changed, QObject* parent)
        : QAbstractListModel(parent), m_rows(rows), m_changed(std::move(changed)) {
        // Each entry shows its setting's name.
        PresentationServices::DescriptorUse::Record(AspectSettingItemViewModel::NameProperty());
        // The copy is filled before the subscription starts, so the first change event meets a
        // list it can be applied to.
        Reset();
        m_subscription = EventSubscription<ListChange<Row>>(rows.CollectionChanged, [this](const ListChange<Row>& c) { OnChanged(c); });
    }

    // True while a change of the settings list is being passed on to the views. The window's
    // selection handler reads it to tell a current row that Qt shifted by itself from one the user
    // picked.
    bool IsChanging() const { return m_changing; }
    const std::vector<Row>& Items() const { return m_items; }

    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(m_items.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(m_items.size())) return {};
        const Row& row = m_items[static_cast<std::size_t>(index.row())];
        if (!row) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return AspectSettingItemViewModel::NameProperty()->GetValue(QVariant::fromValue(row));
        if (role == Core::DataGridItems::RowItemRole) return QVariant::fromValue(row);
        return {};
    }

private:
    // Follows the row's name so that its entry repaints. The handler looks the row up by address
    // when the event comes, because inserts and moves change its index after the subscription was
    // made.
    void Watch(const Row& row) {
        if (!row) return;
        m_names[row.get()] = std::make_shared<EventSubscription<std::string>>(row->PropertyChanged(), [this, raw = row.get()](const std::string& name) {
            // An empty property name counts as a change that may include the name; any other
            // property is ignored, as the list shows only the name.
            if (!name.empty() && QString::fromStdString(name) != AspectSettingItemViewModel::NameProperty()->Name()) return;
            for (std::size_t i = 0; i < m_items.size(); ++i)
                if (m_items[i].get() == raw) emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        });
    }
    // Reads the whole list again and renews the name subscriptions. Apart from the constructor,
    // where no view is attached yet, callers put it between beginResetModel and endResetModel.
    void Reset() {
        m_names.clear();
        m_items = m_rows.ToVector();
        for (const auto& row : m_items) Watch(row);
    }
    // Repeats one change of the settings list on the model's own copy, between the begin and end
    // calls Qt requires, and then tells the window, which selects the editor's row again.
    void OnChanged(const ListChange<Row>& change) {
        m_changing = true;
        const int at = static_cast<int>(change.Index);
        switch (change.Action) {
        case ListChangeAction::Add:
            // Qt takes the last row inclusively, hence the -1: two rows added at index 3 are
            // announced as rows 3 to 4.
            beginInsertRows({}, at, at + static_cast<int>(change.NewItems.size()) - 1);
            m_items.insert(m_items.begin() + at, change.NewItems.begin(), change.NewItems.end());
            for (const auto& row : change.NewItems) Watch(row);
            endInsertRows();
            break;
        case ListChangeAction::Remove:
            beginRemoveRows({}, at, at + static_cast<int>(change.OldItems.size()) - 1);
            m_items.erase(m_items.begin() + at, m_items.begin() + at + static_cast<int>(change.OldItems.size()));
            // Dropping the subscription here matters because the map is keyed by address, and a
            // later row could be created at the same one.
            for (const auto& row : change.OldItems) m_names.erase(row.get());
            endRemoveRows();
            break;
        case ListChangeAction::Move: {
            // One move keeps the selection and the scroll position; Qt names the destination as the
            // row before which the moved row lands.
            const int from = static_cast<int>(change.OldIndex);
            // In a list of four, moving row 1 to index 3 passes 4, while moving row 3 to index 1
            // passes 1. A move onto its own place passes the row's own index, which Qt refuses by
            // returning false; the model then resets instead.
            if (!beginMoveRows({}, from, from, {}, at > from ? at + 1 : at)) {
                beginResetModel();
                Reset();
                endResetModel();
                break;
            }
            // The target index counts in the finished list, so the row is taken out before it is
            // put back: moving B from 1 to 3 in A, B, C, D leaves A, C, D and then gives A, C, D,
            // B.
            Row moved = m_items[static_cast<std::size_t>(from)];
            m_items.erase(m_items.begin() + from);
            m_items.insert(m_items.begin() + at, std::move(moved));
            endMoveRows();
            break;
        }
        // Any other action has no row-by-row equivalent here, so the list is read afresh.
        default:
            beginResetModel();
            Reset();
            endResetModel();
            break;
        }
        // The flag falls before the callback runs, so the window is told only once the copy and
        // the views agree again.
        m_changing = false;
        if (m_changed) m_changed();
    }

    // Belongs to the editor, not to the model, so the model has to go before the editor's list
    // does.
    ObservableList<Row>& m_rows;
    std::function<void()> m_changed;
    // The rows as the views know them. It is kept apart from m_rows because the source has already
    // changed when its event arrives, while Qt expects the old rows to stand until the matching
    // begin call.
    std::vector<Row> m_items;
    // Name subscriptions by row address; erasing an entry ends that row's subscription. The shared
    // pointer to void only hides the subscription's type.
    std::map<const AspectSettingItemViewModel*, std::shared_ptr<void>> m_names;
    // Declared after the rows and the name subscriptions that its handler changes, so it is
    // destroyed before them.
    EventSubscription<ListChange<Row>> m_subscription;
    bool m_changing = false;
};

namespace {

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    Add(label, QStringLiteral("regularLabel"));
    return label;
}

// An orb box; its range comes with its binding to an optional-number property of the editor or of a row.
Core::NumericTextBox* OrbBox(const QString& name, QWidget* parent) {
    auto* box = new Core::NumericTextBox(parent);
    SetAutomationId(*box, name);
    return box;
}

// A colour view as the target of a two-way colour binding.
PresentationServices::BindingTarget ColorTarget(ColorView* color) {
    // The functions set the colour, read it and report a change. The reporting one drops the
    // colour that the signal carries, since the binding can read it back through the second
    // function.
    return PresentationServices::BindingTarget::Custom(
        color, [color](const QVariant& value) { color->SetColor(value.value<QColor>()); },
        [color] { return QVariant::fromValue(color->Color()); },
        [color](QObject* context, std::function<void()> changed) {
            // With the context as receiver, Qt ends the connection when either the view or the
            // context is destroyed.
            return QObject::connect(color, &ColorView::ColorChanged, context,
                                    [changed = std::move(changed)](const QColor&) { changed(); });
        });
}

QTabWidget* TabControl(const QString& name, QWidget* parent) {
    auto* tabs = new QTabWidget(parent);
    SetAutomationId(*tabs, name);
    tabs->setDocumentMode(true);
    Add(tabs, QStringLiteral("regularTabControl"));
    // The tab bar is a widget of its own, so it needs its own style classes besides those of the
    // tab control.
    Add(tabs->tabBar(), QStringLiteral("regularTabItem"));
    Add(tabs->tabBar(), QStringLiteral("largeTabItem"));
    return tabs;
}

} // namespace

AspectSettingsWindow::AspectSettingsWindow(const EditorFactory& createEditor, DragReorder::DragStarter dragStarter,
                                           QWidget* parent)
    : SettingsWindowBase(QStringLiteral("AspectSettingsWindow"), QStringLiteral("AspectSettingsGeometry"), QSize(990, 600),
                         QSize(860, 520), parent) {
    // The factory receives the window itself, so that the editor can name it as owner, for example
    // of dialogs. It runs before any control exists and must not rely on the window's content.
    std::unique_ptr<AspectSettingsViewModel> editor = createEditor(this);
    if (!editor) throw ArgumentNullException("Value cannot be null.", "editor");
    // Ownership passes to the base class in SetEditor below; this bare pointer stays behind for
    // direct calls.
    m_viewModel = editor.get();
    m_bindings.SetLogger(editor->Logger());
    m_detailBindings.SetLogger(editor->Logger());
    SetEditor(std::move(editor));
    // A closed window writes nothing more into its editor, which is disposed next.
    connect(this, &SettingsWindowBase::Closed, this, [this] {
        m_detailBindings.Clear();
        m_bindings.Clear();
    });
    m_bindings.OneWay(this, EditorSource(), {AspectSettingsViewModel::WindowTitleProperty()},
                      [this](const QVariant& title) { setWindowTitle(title.toString()); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(15, 15, 15, 15);
    root->setSpacing(0);
    // The pages are built without a parent and become the tab control's when addTab takes them.
    m_tabs = TabControl(QStringLiteral("AspectSettingsTabControl"), this);
    QWidget* aspects = BuildAspectsTab();
    QWidget* parallels = BuildParallelsTab();
    SetAutomationId(*aspects, QStringLiteral("AspectSettingsAspectsTabItem"));
    SetAutomationId(*parallels, QStringLiteral("AspectSettingsParallelsTabItem"));
    m_tabs->addTab(aspects, QStringLiteral("Aspects"));
    m_tabs->addTab(parallels, QStringLiteral("Parallels"));
    // Read once, while the window is built: a later change of this property does not show or hide
    // the tab.
    const bool withParallels =
        PresentationServices::DescriptorUse::Read(EditorSource(), {AspectSettingsViewModel::AreParallelsApplicableProperty()}).toBool();
    // Index 1 is the Parallels page added just above. It is built and bound even when it does not
    // apply, and only hidden; with a single page left, the tab strip goes too.
    m_tabs->setTabVisible(1, withParallels);
    m_tabs->tabBar()->setVisible(withParallels);
    if (!withParallels) Add(m_tabs, QStringLiteral("hiddenTabStrip"));
    root->addWidget(m_tabs, 1);
    root->addWidget(BuildButtonBar(QStringLiteral("AspectSettings"), 15,
                                   {ViewModels::AspectSettingsViewModel::ResetToDefaultsCmdProperty(),
                                    ViewModels::AspectSettingsViewModel::SaveCmdProperty(),
                                    ViewModels::AspectSettingsViewModel::CloseWindowCmdProperty()}));

    // The drag overlay lies over the whole window and never takes the pointer.
    m_canvas = new QWidget(this);
    SetAutomationId(*m_canvas, QStringLiteral("DragAdornerCanvas"));
    m_canvas->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The overlay is in no layout, so it gets its size here and again in resizeEvent. It is raised
    // because it has to lie above the tabs and buttons made earlier.
    m_canvas->setGeometry(rect());
    m_canvas->raise();

    // Shared by dragging and the keyboard. The guarded pointer turns null when the window is
    // destroyed, so a late move does nothing. Only the editor's list is changed here; the list
    // view follows through the model's Move case.
    const auto move = [self = QPointer<AspectSettingsWindow>(this)](int from, int to) {
        if (self && self->m_viewModel) self->m_viewModel->MoveSetting(from, to);
    };
    // Made after the tabs and the overlay because it takes references to the list and the canvas.
    // The ghost is a label with the row's name, empty for a null row.
    m_drag = std::make_unique<DragReorder>(
        *m_list, *m_canvas, GhostWidth,
        [](const Row& row) -> QWidget* {
            auto* ghost = new QLabel(row ? row->Name() : QString());
            ghost->setContentsMargins(6, 0, 0, 0);
            ghost->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            return ghost;
        },
        move, std::move(dragStarter));
    m_drag->Logger = m_viewModel->Logger();
    m_drag->Theme = PresentationServices::ThemeManager::Current();
    m_keyboard = std::make_unique<Core::ListBoxKeyboardReorder<Row>>(*m_list, move);
}

// Takes the window apart in order of dependence: first the bindings, so no control writes to the
// editor any more, then the reorder helpers, which were given the list, and last the list's model.
AspectSettingsWindow::~AspectSettingsWindow() {
    m_detailBindings.Clear();
    m_bindings.Clear();
    m_drag.reset();
    m_keyboard.reset();
    // The editor is disposed after this part of the window is gone (its rows are cleared then):
    // the list's model stops following them first.
    if (m_list) m_list->setModel(nullptr);
    // The model is a child of the list, so Qt would delete it too, but only with the child widgets
    // in the base destructor. Deleting it here ends its subscriptions earlier, and Qt takes it off
    // the list's children.
    delete m_model;
    m_model = nullptr;
}

// Null once the window is closed, because the editor is disposed then and the bare pointer must
// not be handed out.
AspectSettingsViewModel* AspectSettingsWindow::ViewModel() const { return IsClosed() ? nullptr : m_viewModel; }

void AspectSettingsWindow::resizeEvent(QResizeEvent* event) {
    SettingsWindowBase::resizeEvent(event);
    if (m_canvas) m_canvas->setGeometry(rect());
}

// Builds the list with its buttons on the left and an empty host on the right, which
// ShowSelectedSetting fills. The list, the model and the host must all exist before the selection
// binding at the end is made.
QWidget* AspectSettingsWindow::BuildAspectsTab() {
    auto* page = new QWidget();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, page);
    SetAutomationId(*splitter, QStringLiteral("AspectSettingsWindowGridSplitter"));
    // The handle also serves as the 15-pixel gap between the two sides.
    splitter->setHandleWidth(15);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    auto* left = new QWidget(splitter);
    left->setMinimumWidth(200);
    left->setMaximumWidth(350);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* clip = new QFrame(left);
    SetAutomationId(*clip, QStringLiteral("AspectSettingsListClipContentControl"));
    Add(clip, QStringLiteral("roundedListClip"));
    auto* clipLayout = new QVBoxLayout(clip);
    clipLayout->setContentsMargins(1, 1, 1, 1);
    clipLayout->setSpacing(0);
    auto* headerBorder = new QFrame(clip);
    Add(headerBorder, QStringLiteral("headerBorder"));
    auto* headerLayout = new QVBoxLayout(headerBorder);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(headerBorder);
    Add(header, QStringLiteral("listBoxHeader"));
    header->setFixedHeight(26);
    auto* headerText = new QLabel(QStringLiteral("Aspect Name"), header);
    auto* headerTextLayout = new QHBoxLayout(header);
    headerTextLayout->setContentsMargins(10, 0, 0, 0);
    headerTextLayout->addWidget(headerText);
    headerLayout->addWidget(header);
    clipLayout->addWidget(headerBorder);

    m_list = new QListView(clip);
    SetAutomationId(*m_list, QStringLiteral("AspectSettingsListBox"));
    Add(m_list, QStringLiteral("listBox"));
    Add(m_list, QStringLiteral("regularListBox"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // An item view receives its drag and drop events through the viewport, so the viewport has to
    // accept them.
    m_list->viewport()->setAcceptDrops(true);
    // The list is borrowed from the editor. Without it the window cannot work, so its absence ends
    // the construction with an exception.
    auto* settings = PresentationServices::DescriptorUse::Read(EditorSource(), {AspectSettingsViewModel::SettingsProperty()})
                         .value<ObservableList<Row>*>();
    if (!settings) throw InvalidOperationException("The aspect settings editor has no settings list.");
    // After each change the editor's selected row is selected again, since Qt may have moved the
    // current row while rows came and went.
    m_model = new AspectSettingsListModel(*settings, [this] { SelectInList(SelectedSetting()); }, m_list);
    m_list->setModel(m_model);
    clipLayout->addWidget(m_list, 1);
    leftLayout->addWidget(clip, 1);
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the earlier one would not see these changes.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // Only a choice made in the list goes on to the editor. Skipped are changes that
        // SelectInList makes itself, shifts of the current row during a list change, and anything
        // after closing.
        if (m_syncingSelection || m_model->IsChanging() || IsClosed()) return;
        // No current row becomes a null row, which clears the editor's selection.
        const Row row = current.isValid() ? current.data(Core::DataGridItems::RowItemRole).value<Row>() : nullptr;
        // Qt does not support exceptions passing out of a slot, so a failure is logged and ends
        // here.
        try {
            AspectSettingsViewModel::SelectedSettingProperty()->SetValue(EditorSource(), QVariant::fromValue(row));
        } catch (...) {
            Log("Selecting an aspect setting failed", std::current_exception());
        }
    });

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 7, 0, 0);
    buttons->setSpacing(7);
    auto* newButton = new QPushButton(QStringLiteral("New"), left);
    SetAutomationId(*newButton, QStringLiteral("NewAspectSettingButton"));
    Add(newButton, QStringLiteral("regularButton"));
    auto* deleteButton = new QPushButton(QStringLiteral("Delete"), left);
    SetAutomationId(*deleteButton, QStringLiteral("DeleteAspectSettingButton"));
    Add(deleteButton, QStringLiteral("regularButton"));
    buttons->addWidget(newButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    leftLayout->addLayout(buttons);
    // A button whose command property holds no command stays visible but disabled.
    const auto bindCommand = [this](QPushButton* button, const PropertyDescriptorPtr& property) {
        if (auto* command = PresentationServices::DescriptorUse::Read(EditorSource(), {property}).value<RelayCommand<>*>())
            BindCommand(button, *command);
        else
            button->setEnabled(false);
    };
    bindCommand(newButton, AspectSettingsViewModel::NewSettingCmdProperty());
    bindCommand(deleteButton, AspectSettingsViewModel::DeleteSettingCmdProperty());

    m_detailHost = new QWidget(splitter);
    SetAutomationId(*m_detailHost, QStringLiteral("SelectedSettingContentControl"));
    m_detailLayout = new QVBoxLayout(m_detailHost);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(left);
    splitter->addWidget(m_detailHost);
    // Extra width goes to the detail side, at index 1; the list starts at 250 and can be dragged
    // between 200 and 350.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 700});
    // The way back from the editor: a new selected setting is first marked in the list, then shown
    // in the pane. Marking it does not write to the editor again, because SelectInList raises its
    // flag.
    m_bindings.OneWay(m_detailHost, EditorSource(), {AspectSettingsViewModel::SelectedSettingProperty()},
                      [this](const QVariant& value) {
                          const Row row = value.value<Row>();
                          SelectInList(row);
                          ShowSelectedSetting(row);
                      });
    return page;
}

// Asks the editor rather than the list, whose current row may be out of step during a change; null
// means no selection.
Row AspectSettingsWindow::SelectedSetting() const {
    return AspectSettingsViewModel::SelectedSettingProperty()->GetValue(EditorSource()).value<Row>();
}

// Makes the list show the given row as selected without reporting it back to the editor. A null
// row, or one that is not in the list, leaves nothing selected.
void AspectSettingsWindow::SelectInList(const Row& row) {
    if (!m_list || !m_model) return;
    m_syncingSelection = true;
    const int index = row ? Core::DataGridItems::IndexOf(m_model, QVariant::fromValue(row)) : -1;
    if (index < 0) {
        m_list->selectionModel()->clearSelection();
        // Clearing the selection leaves the current index as it was. If it stayed, a click on that
        // same row would raise no currentChanged, and the editor would not learn of the choice.
        m_list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    } else {
        m_list->selectionModel()->setCurrentIndex(m_model->index(index), QItemSelectionModel::ClearAndSelect);
    }
    m_syncingSelection = false;
}

void AspectSettingsWindow::ShowSelectedSetting(const Row& row) {
    // The old pane's bindings end first, so its controls can no longer write to the earlier row
    // while they wait to be deleted.
    m_detailBindings.Clear();
    if (m_detail) {
        // Hidden at once so that it does not show beside the new pane. Deletion waits for the
        // event loop, because this call may come from a signal of one of the pane's own widgets.
        m_detail->hide();
        m_detail->deleteLater();
    }
    if (!row) return; // no selection: the pane is empty
    m_detail = BuildDetailPane(row);
    m_detailLayout->addWidget(m_detail);
}

// Builds the controls for one row: a form 300 wide, a gap of 15 and the colour view, which takes
// the remaining width. All bindings go into m_detailBindings, so the next selection drops them
// together. Most read the row itself; whether an orb applies is asked of the editor.
QWidget* AspectSettingsWindow::BuildDetailPane(const Row& row) {
    auto* pane = new QWidget(m_detailHost);
    auto* grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setColumnMinimumWidth(0, 300);
    grid->setColumnMinimumWidth(1, 15);

    auto* form = new QWidget(pane);
    form->setFixedWidth(300);
    auto* formGrid = new QGridLayout(form);
    formGrid->setContentsMargins(0, 0, 0, 0);
    formGrid->setHorizontalSpacing(0);
    formGrid->setVerticalSpacing(0);
    formGrid->setColumnMinimumWidth(0, 90);
    formGrid->setColumnStretch(1, 1);

    auto* nameLabel = Caption(QStringLiteral("Name"), form);
    nameLabel->setFixedWidth(90);
    auto* name = new QLineEdit(form);
    SetAutomationId(*name, QStringLiteral("AspectSettingNameTextBox"));
    Add(name, QStringLiteral("regularTextBox"));
    formGrid->addWidget(nameLabel, 0, 0);
    formGrid->addWidget(name, 0, 1);
    const QVariant source = QVariant::fromValue(row);
    using Item = AspectSettingItemViewModel;
    // The text is written back as typed; the box keeps its caret while the name follows.
    m_detailBindings.TwoWay(PresentationServices::BindingTarget::Custom(
                                name,
                                [name](const QVariant& value) {
                                    // Setting equal text would still move the caret to the end, so
                                    // an echo of the user's own typing is skipped.
                                    if (name->text() != value.toString()) name->setText(value.toString());
                                },
                                [name] { return QVariant(name->text()); },
                                [name](QObject* context, std::function<void()> changed) {
                                    // textEdited comes only from the user's editing, unlike
                                    // textChanged, so text set by the binding is not written back.
                                    return QObject::connect(name, &QLineEdit::textEdited, context,
                                                            [changed = std::move(changed)](const QString&) { changed(); });
                                }),
                            source, {Item::NameProperty()});

    auto* orbLabel = Caption(QStringLiteral("Orb"), form);
    orbLabel->setContentsMargins(0, 10, 0, 0);
    auto* orbStack = new QWidget(form);
    auto* orbLayout = new QVBoxLayout(orbStack);
    orbLayout->setContentsMargins(0, 10, 0, 0);
    orbLayout->setSpacing(0);
    auto* orb = OrbBox(QStringLiteral("AspectSettingOrbTextBox"), orbStack);
    // One editor property drives both states: when orbs apply, the box is enabled and the note
    // hidden; otherwise the box is disabled and the note explains why.
    m_detailBindings.BindEnabled(orb, EditorSource(), {AspectSettingsViewModel::IsOrbApplicableProperty()});
    m_detailBindings.BindNumber(orb, source, {Item::OrbProperty()}, 0, 180);
    auto* note = new QLabel(QStringLiteral("Directions are exact; orbs do not apply."), orbStack);
    SetAutomationId(*note, QStringLiteral("AspectSettingOrbNoteTextBlock"));
    note->setWordWrap(true);
    note->setContentsMargins(0, 4, 0, 0);
    QFont small = note->font();
    small.setPixelSize(11);
    note->setFont(small);
    Add(note, QStringLiteral("secondaryText"));
    m_detailBindings.OneWay(note, EditorSource(), {AspectSettingsViewModel::IsOrbApplicableProperty()},
                            [note](const QVariant& applicable) { note->setVisible(!applicable.toBool()); });
    orbLayout->addWidget(orb);
    orbLayout->addWidget(note);
    formGrid->addWidget(orbLabel, 1, 0, Qt::AlignTop);
    formGrid->addWidget(orbStack, 1, 1);

    auto* angles = new SwissEph::NumericDataGrid(form);
    SetAutomationId(*angles, QStringLiteral("AspectSettingAnglesNumericDataGrid"));
    angles->setContentsMargins(0, 15, 0, 2);
    angles->SetHeader(QStringLiteral("Aspects"));
    angles->SetArePresetsVisible(false);
    // The grid receives a pointer to the row's own collection, not a copy, so the row must outlive
    // the grid; the keeper object at the end sees to that.
    m_detailBindings.OneWay(angles, source, {Item::AnglesProperty()}, [angles](const QVariant& value) {
        angles->SetItemsSource(value.value<Item::AngleCollection*>());
    });
    // The shared pointer read in this callback ends with it and the grid keeps only the bare
    // pointer, so the command has to be owned elsewhere for as long as the grid uses it. The
    // delete command below follows the same rule.
    m_detailBindings.OneWay(angles, source, {Item::AddAngleCmdProperty()}, [angles](const QVariant& value) {
        angles->SetAddItemCmd(value.value<std::shared_ptr<ICommand<double>>>().get());
    });
    m_detailBindings.OneWay(angles, source, {Item::DeleteAnglesCmdProperty()}, [angles](const QVariant& value) {
        angles->SetDeleteItemsCmd(value.value<std::shared_ptr<ICommand<Item::AngleSelection>>>().get());
    });
    // The grid spans the label and value columns, and its row takes the height that the name and
    // orb rows leave over.
    formGrid->addWidget(angles, 2, 0, 1, 2);
    formGrid->setRowStretch(2, 1);

    auto* colorColumn = new QWidget(pane);
    auto* colorLayout = new QVBoxLayout(colorColumn);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->setSpacing(10);
    auto* color = new ColorView(colorColumn);
    SetAutomationId(*color, QStringLiteral("AspectSettingColorView"));
    colorLayout->addWidget(color, 0, Qt::AlignLeft);
    colorLayout->addStretch(1);
    m_detailBindings.TwoWay(ColorTarget(color), source, {Item::ColorProperty()});

    grid->addWidget(form, 0, 0);
    grid->addWidget(colorColumn, 0, 2);
    grid->setColumnStretch(2, 1);
    // The pane's angle grid shows the row's own list: the row lives as long as the pane, which goes
    // later than the selection that showed it. Made last, so it is let go after the pane's widgets.
    auto* keeper = new QObject(pane);
    // The lambda holds its own share of the row, and reset() gives it up during the signal itself,
    // not whenever Qt frees the connection.
    connect(keeper, &QObject::destroyed, keeper, [kept = row]() mutable { kept.reset(); });
    return pane;
}

// Builds one column per kind of parallel, each with two orb rows and a colour. These controls
// belong to the editor and not to a selected row, so they are bound through m_bindings and stay
// bound until the window closes.
QWidget* AspectSettingsWindow::BuildParallelsTab() {
    auto* page = new QWidget();
    auto* outer = new QGridLayout(page);
    outer->setContentsMargins(15, 15, 0, 0);
    outer->setHorizontalSpacing(0);
    // What differs between the columns: the header, the automation names and the editor properties
    // to bind. The loop below builds the same controls from each entry.
    struct Group {
        const char* Header;
        const char* EclipticName;
        const char* EquatorialName;
        const char* ColorName;
        const PropertyDescriptorPtr& Ecliptic;
        const PropertyDescriptorPtr& Equatorial;
        const PropertyDescriptorPtr& Color;
    };
    using Vm = AspectSettingsViewModel;
    const Group groups[] = {
        {"Parallel", "ParallelEclipticOrbTextBox", "ParallelEquatorialOrbTextBox", "ParallelColorView",
         Vm::ParallelEclipticOrbProperty(), Vm::ParallelEquatorialOrbProperty(), Vm::ParallelColorProperty()},
        {"Contraparallel", "ContraparallelEclipticOrbTextBox", "ContraparallelEquatorialOrbTextBox", "ContraparallelColorView",
         Vm::ContraparallelEclipticOrbProperty(), Vm::ContraparallelEquatorialOrbProperty(), Vm::ContraparallelColorProperty()},
    };
    int column = 0;
    for (const Group& group : groups) {
        auto* stack = new QWidget(page);
        auto* layout = new QVBoxLayout(stack);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto* header = new QLabel(QString::fromLatin1(group.Header), stack);
        Add(header, ChartsStyleSheet::GroupHeaderClass);
        layout->addWidget(header);
        // Captures the current column's stack and layout by reference, so it is called only within
        // the same pass of the loop. Orbs here range from 0 to 10, against 0 to 180 for an aspect.
        const auto orbRow = [&](const char* caption, const char* name, const PropertyDescriptorPtr& orb) {
            auto* row = new QWidget(stack);
            auto* rowLayout = new QGridLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setHorizontalSpacing(0);
            auto* label = Caption(QString::fromLatin1(caption), row);
            label->setFixedWidth(110);
            auto* box = OrbBox(QString::fromLatin1(name), row);
            box->setFixedWidth(120);
            m_bindings.BindNumber(box, EditorSource(), {orb}, 0, 10);
            rowLayout->addWidget(label, 0, 0);
            rowLayout->addWidget(box, 0, 1);
            layout->addWidget(row);
        };
        orbRow("Ecliptic Orb", group.EclipticName, group.Ecliptic);
        orbRow("Equatorial Orb", group.EquatorialName, group.Equatorial);
        auto* color = new ColorView(stack);
        SetAutomationId(*color, QString::fromLatin1(group.ColorName));
        m_bindings.TwoWay(ColorTarget(color), EditorSource(), {group.Color});
        layout->addWidget(color, 0, Qt::AlignLeft);
        outer->addWidget(stack, 0, column, Qt::AlignTop);
        // Groups sit in columns 0 and 2. Column 1 is the gap of 50 set below, and column 3 takes
        // the spare width so that the groups stay at the left.
        column += 2;
    }
    outer->setColumnMinimumWidth(1, 50);
    outer->setColumnStretch(3, 1);
    outer->setRowStretch(1, 1);
    return page;
}

// --- the manager ----------------------------------------------------------------------------------------

std::map<AS::ChartType, QPointer<AspectSettingsWindow>>& AspectSettingsWindowManager::Windows() {
    // Holds guarded pointers and owns no window: an entry reads as null once its window is
    // destroyed.
    static std::map<AS::ChartType, QPointer<AspectSettingsWindow>> windows;
    return windows;
}

// Returns null both when the chart type has no entry and when the entry's window is already
// destroyed. It does not check whether the window is closed; Show does that.
AspectSettingsWindow* AspectSettingsWindowManager::Find(AS::ChartType kind) {
    auto found = Windows().find(kind);
    return found == Windows().end() ? nullptr : found->second.data();
}

// Brings the chart type's open window to the front, or makes and registers a new one. When a
// window is already open, it keeps the services it was made with and the ones passed in are not
// used.
AspectSettingsWindow* AspectSettingsWindowManager::Show(std::shared_ptr<AS::Interfaces::IChartAspectSettingsService> aspects,
                                                        std::shared_ptr<AS::Interfaces::IParallelAspectSettingsService> parallels,
                                                        std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                                                        std::shared_ptr<Logging::ILogger> logger, QWidget* owner) {
    if (!aspects) throw ArgumentNullException("Value cannot be null.", "aspectSettingsService");
    if (!parallels) throw ArgumentNullException("Value cannot be null.", "parallelAspectSettingsService");
    using Library::Enums::EnumExtensions;
    // One window edits the settings of both services, and it is registered under a single chart
    // type, so a mismatch is refused before any window is looked up or made.
    if (parallels->ChartType() != aspects->ChartType())
        throw ArgumentException("The parallel service manages " + EnumExtensions::GetName(parallels->ChartType()) +
                                    " chart settings but the aspect service manages " +
                                    EnumExtensions::GetName(aspects->ChartType()) + " chart settings.",
                                "parallelAspectSettingsService");
    const AS::ChartType kind = aspects->ChartType();
    if (AspectSettingsWindow* open = Find(kind); open && !open->IsClosed()) {
        open->BringToFront();
        return open;
    }
    // The factory may capture by reference, because the window's constructor calls it before this
    // statement ends. The window comes in as self, since the variable has no value yet at that
    // point.
    auto* window = new AspectSettingsWindow([&](QWidget* self) {
        ViewModels::SettingsEditorViewModel::Collaborators collaborators;
        collaborators.Dialogs = dialogs;
        collaborators.Owner = self;
        collaborators.Logger = logger;
        return std::make_unique<AspectSettingsViewModel>(aspects, parallels, collaborators);
    });
    // Takes the closed window out of the map, so the next Show makes a new one.
    QObject::connect(window, &SettingsWindowBase::Closed, window, [window, kind] {
        // A newer window of the kind is never forgotten.
        auto found = Windows().find(kind);
        if (found != Windows().end() && found->second == window) Windows().erase(found);
    });
    SettingsWindowBase::Present(window, owner);
    // Entered only after Present has returned, so an exception there leaves the map unchanged. The
    // assignment also replaces an entry left by a closed or destroyed window.
    Windows()[kind] = window;
    return window;
}

} // namespace Lumo::Controls::Charts::Windows
