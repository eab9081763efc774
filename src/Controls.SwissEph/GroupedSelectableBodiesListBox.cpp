/*
 * Shows bodies under collapsible headings in one flat list widget and keeps highlight, checks and
 * focus in step with input and source changes. m_shown runs parallel to the list's items, index by
 * index, while m_snapshot holds the source rows last flattened. Source changes are gathered into
 * one posted rebuild; expanding or collapsing a heading edits just that group's rows. The event
 * filter passes input to a focus guard, which brings focus back after a check and delays clearing
 * the highlight during clicks and menus. Source subscriptions last from show to hide.
 */
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"

#include "Common/UiThread.h"
#include "Controls.Core/ChevronIcon.h"
#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "Controls.Core/Styles/MenuItemStyles.h"
#include "Controls.SwissEph/ViewModels/BodyGroupCatalog.h"
#include "PresentationServices/PathGeometry.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace Lumo::Controls::SwissEph {

using ViewModels::SelectableBody;
using ViewModels::SelectableBodyGroup;
namespace StyleClasses = PresentationServices::StyleClasses;
using Core::MenuItemStyles;

namespace {

// The chevron of a heading: right-pointing, 7 by 12, turned down while the group is expanded. Its
// colour is the style sheet's text colour.
class ChevronWidget final : public QWidget {
public:
    explicit ChevronWidget(QWidget* parent) : QWidget(parent) {
        // As wide as the check box cell of a body row, so the name labels of headings and bodies
        // start in the same column.
        setFixedSize(30, BodySelectionsListBox::RowHeight);
        StyleClasses::Add(this, QStringLiteral("bodyGroupChevron"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Parsed on the first paint and shared by all chevrons.
        static const QPainterPath path =
            PresentationServices::ParsePathGeometry(Core::ApplicationIconMarkup("ChevronRightGeometry"));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre first, so the quarter turn pivots there and the box from
        // (-3.5, -6) to (3.5, 6) stays centred.
        painter.translate(width() / 2.0, height() / 2.0);
        if (StyleClasses::Has(this, QStringLiteral("expanded"))) painter.rotate(90);
        const QRectF box(-3.5, -6, 7, 12);
        Core::ChevronIcon::PaintUniform(painter, path, box, palette().color(QPalette::WindowText));
    }
};

// The marker of the default preset: the right chevron, 7 by 12, in the menu's text colour.
QIcon DefaultMarker(const QColor& color) {
    static const QPainterPath path =
        PresentationServices::ParsePathGeometry(Core::ApplicationIconMarkup("ChevronRightGeometry"));
    // 14 by 24 device pixels at a ratio of 2 give the 7 by 12 logical units drawn below.
    QPixmap pixmap(QSize(14, 24));
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Core::ChevronIcon::PaintUniform(painter, path, QRectF(0, 0, 7, 12), color);
    // Painting must end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

// A heading row. A rebuild re-binds the rows it keeps instead of creating them again, so a widget
// follows whichever group it is bound to last.
class GroupRowWidget final : public QWidget {
public:
    GroupRowWidget(std::shared_ptr<SelectableBodyGroup> group, QWidget* parent) : QWidget(parent) {
        StyleClasses::Add(this, QStringLiteral("bodyGroupRow"));
        // Lets the style sheet paint this widget's background.
        setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_chevron = new ChevronWidget(this);
        m_name = new QLabel(this);
        StyleClasses::Add(m_name, QStringLiteral("bodyGroupName"));
        layout->addWidget(m_chevron);
        layout->addWidget(m_name, 1);
        Bind(std::move(group));
    }
    // The subscribed handler captures this widget, so it must be removed before the widget goes.
    ~GroupRowWidget() override { Unbind(); }
    // `group` must not be null. The old group is released first, because unsubscribing needs both
    // the old pointer and its token. Binding the same group again does nothing, as the
    // subscription already keeps the chevron current.
    void Bind(std::shared_ptr<SelectableBodyGroup> group) {
        if (group == m_group) return;
        Unbind();
        m_group = std::move(group);
        setObjectName(QString::fromStdString(m_group->AutomationId()));
        setAccessibleName(objectName());
        m_name->setText(QString::fromStdString(m_group->Name()));
        Refresh();
        m_token = m_group->PropertyChanged().Subscribe([this](const std::string& p) {
            if (p == "IsExpanded") Refresh();
        });
    }
    // The repaint is requested explicitly because the chevron's paint code reads the class to
    // choose its direction.
    void Refresh() {
        StyleClasses::Set(m_chevron, QStringLiteral("expanded"), m_group->IsExpanded());
        m_chevron->update();
    }

private:
    void Unbind() {
        if (m_group) m_group->PropertyChanged().Unsubscribe(m_token);
        m_group.reset();
    }

    // Shared ownership keeps the group alive until its token has been returned.
    std::shared_ptr<SelectableBodyGroup> m_group;
    ChevronWidget* m_chevron;
    QLabel* m_name;
    Event<std::string>::Token m_token = 0;
};

// A body row: its check box mirrors the bound row's IsSelected both ways. Re-binding to another row
// (a rebuild keeps the widget) moves both directions over to the new row.
class BodyRowWidget final : public QWidget {
public:
    BodyRowWidget(std::shared_ptr<SelectableBody> row, bool locked, QWidget* parent) : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* box = new QWidget(this);
        box->setFixedSize(30, BodySelectionsListBox::RowHeight);
        auto* boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        m_check = new QCheckBox(box);
        m_check->setObjectName(QStringLiteral("BodySelectionCheckBox"));
        m_check->setAccessibleName(QStringLiteral("BodySelectionCheckBox"));
        boxLayout->addWidget(m_check, 0, Qt::AlignCenter);
        m_name = new QLabel(this);
        layout->addWidget(box);
        layout->addWidget(m_name, 1);
        // User toggles travel to the row here. The check box is the context object, so the
        // connection ends with it.
        QObject::connect(m_check, &QCheckBox::toggled, m_check, [this](bool on) {
            // Breaks the echo: SyncCheck sets the check box, which emits this signal again, and
            // the value must not be written back to the row it came from.
            if (m_syncing || !m_row) return;
            try {
                m_row->SetIsSelected(on);
            } catch (const std::exception& e) {
                // Caught here because Qt does not support exceptions leaving a slot.
                qWarning("A body could not be checked: %s", e.what());
            }
        });
        Bind(std::move(row), locked);
    }
    ~BodyRowWidget() override { Unbind(); }
    // Shows `row` as a fresh row would: its name and check, unhighlighted, without the entrance class.
    void Bind(std::shared_ptr<SelectableBody> row, bool locked) {
        // Skipped for the same row, yet the steps after it still run, so the lock state and
        // highlight are refreshed on each rebuild.
        if (row != m_row) {
            Unbind();
            m_row = std::move(row);
            m_name->setText(QString::fromStdString(m_row->Name()));
            m_token = m_row->PropertyChanged().Subscribe([this](const std::string& p) {
                if (p == "IsSelected") SyncCheck();
            });
        }
        SyncCheck();
        setEnabled(!locked);
        SetHighlighted(false);
    }
    QCheckBox* Check() const { return m_check; }
    // The highlight shows in the font weight of the name. Unchanged rows return early, since
    // OnSelectionChanged calls this for each body row.
    void SetHighlighted(bool highlighted) {
        if (highlighted == m_highlighted) return;
        m_highlighted = highlighted;
        QFont font = m_name->font();
        font.setWeight(highlighted ? QFont::Medium : QFont::Normal);
        m_name->setFont(font);
    }

private:
    void SyncCheck() {
        // The flag is restored on leaving the scope, also when reading or setting the check
        // throws.
        const QScopedValueRollback syncing(m_syncing, true);
        m_check->setChecked(m_row->IsSelected());
    }
    void Unbind() {
        if (m_row) m_row->PropertyChanged().Unsubscribe(m_token);
        m_row.reset();
    }

    std::shared_ptr<SelectableBody> m_row;
    QCheckBox* m_check;
    QLabel* m_name;
    // True while the row's state is being written to the check box.
    bool m_syncing = false;
    bool m_highlighted = false;
    Event<std::string>::Token m_token = 0;
};

} // namespace

// The list and the header start without a parent and are placed into the frames built below, which
// then own them. `timers` may be null, in which case the shared Qt timer factory is used.
GroupedSelectableBodiesListBox::GroupedSelectableBodiesListBox(QWidget* parent, ITimerFactory* timers)
    : QWidget(parent), m_list(new BodySelectionsListBox), m_header(new QLabel), m_menu(new QMenu(this)) {
    setObjectName(QStringLiteral("GroupedSelectableBodiesListBoxControl"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* clip = new QFrame(this);
    clip->setObjectName(QStringLiteral("BodiesListClipContentControl"));
    clip->setAccessibleName(clip->objectName());
    StyleClasses::Add(clip, QStringLiteral("roundedListClip"));
    outer->addWidget(clip);
    auto* rows = new QVBoxLayout(clip);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    auto* headerBorder = new QFrame(clip);
    StyleClasses::Add(headerBorder, QStringLiteral("headerBorder"));
    auto* headerLayout = new QVBoxLayout(headerBorder);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* headerGrid = new QWidget(headerBorder);
    StyleClasses::Add(headerGrid, QStringLiteral("listBoxHeader"));
    headerGrid->setFixedHeight(26);
    auto* headerGridLayout = new QHBoxLayout(headerGrid);
    headerGridLayout->setContentsMargins(0, 0, 0, 0);
    m_header->setParent(headerGrid);
    m_header->setAlignment(Qt::AlignCenter);
    headerGridLayout->addWidget(m_header);
    headerLayout->addWidget(headerGrid);
    rows->addWidget(headerBorder);
    m_list->setParent(clip);
    StyleClasses::Add(m_list, QStringLiteral("listBox"));
    StyleClasses::Add(m_list, QStringLiteral("paintsOwnRowFills"));
    rows->addWidget(m_list, 1);

    m_menu->setObjectName(QStringLiteral("BodySelectionsContextMenu"));
    m_menu->setAccessibleName(m_menu->objectName());

    // Both objects are filtered because a scroll area delivers mouse events to its viewport, but
    // key and focus events to the list itself.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { ShowContextMenu(pos); });
    // Created before the menu's signals are connected, since their handlers use it. The lock is
    // passed as a function so the guard reads its current value.
    m_guard = std::make_unique<ListBoxSelectionFocusGuard>(*this, *m_list, *m_menu, [this] { return m_isLocked; },
                                                           timers ? *timers : QtTimerFactory::Instance());
    connect(m_menu, &QMenu::aboutToShow, this, [this] { m_guard->OnContextMenuOpened(); });
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        m_guard->OnContextMenuClosed();
        // The menu has closed: its rows are no longer highlighted. Posted, so that the chosen
        // entry's command still sees the rows it was opened for.
        QPointer<BodySelectionsListBox> list(m_list);
        // The weak pointer covers a control destroyed before the posted call runs.
        UiThread::Post(
            [list] {
                if (list) list->clearSelection();
            },
            DispatcherPriority::Background);
    });
}

// The QWidget base deletes the child widgets after this class's members are gone. Source, rows and
// groups are therefore released first, and the menu and list are disconnected before the list is
// cleared, so their signals cannot reach dead members.
GroupedSelectableBodiesListBox::~GroupedSelectableBodiesListBox() {
    m_guard->Unhook();
    UnhookBoundCollection();
    ResetGroupCache();
    m_menu->disconnect(this);
    m_list->disconnect(this);
    m_list->clear();
}

// The source is not owned and must stay alive until it is replaced or set to null. Unhooking comes
// before the assignment because it needs the old pointer.
void GroupedSelectableBodiesListBox::SetItemsSource(Rows* rows) {
    if (rows == m_source) return;
    UnhookBoundCollection();
    m_source = rows;
    // While the control is hidden the source is just remembered; showEvent subscribes to it later.
    m_guard->HookItemsSource(m_attached ? rows : nullptr);
    if (m_attached) HookBoundCollection();
    // A new facet starts with fresh group expansion.
    ResetGroupCache();
    // Must follow the cache reset, so that the groups are created afresh for the new source.
    RebuildFlattenedItems();
}

void GroupedSelectableBodiesListBox::SetHeader(const QString& header) { m_header->setText(header); }

void GroupedSelectableBodiesListBox::SetIsLocked(bool locked) {
    m_isLocked = locked;
    m_menu->setEnabled(!locked);
    // Relies on m_shown matching the items index by index. Heading rows stay enabled, so groups
    // can still be opened and closed while locked.
    for (int i = 0; i < m_list->count(); ++i)
        if (std::holds_alternative<std::shared_ptr<SelectableBody>>(m_shown[static_cast<std::size_t>(i)]))
            if (QWidget* w = m_list->itemWidget(m_list->item(i))) w->setEnabled(!locked);
}

// Further show events while attached are ignored. The first one after a hide rebuilds, because
// source changes went unobserved in between.
void GroupedSelectableBodiesListBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_attached) return;
    m_attached = true;
    m_guard->HookItemsSource(m_source);
    HookBoundCollection();
    RebuildFlattenedItems();
}

void GroupedSelectableBodiesListBox::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window that is minimised sends a hide event while isVisible stays true; the subscriptions
    // are kept then.
    if (!m_attached || isVisible()) return;
    m_attached = false;
    m_guard->Unhook();
    UnhookBoundCollection();
}

void GroupedSelectableBodiesListBox::HookBoundCollection() {
    // The stored token prevents a second subscription, which would leave the first one without a
    // way to be removed.
    if (!m_source || m_sourceHook) return;
    m_sourceHook = m_source->CollectionChanged.Subscribe([this](const auto&) { ScheduleRebuild(); });
}

void GroupedSelectableBodiesListBox::ScheduleRebuild() {
    // A repopulation reports every added row on its own; the rows are rebuilt once, after the last.
    if (m_rebuildPosted) return;
    m_rebuildPosted = true;
    // The posted call may run after the control has been destroyed.
    QPointer<GroupedSelectableBodiesListBox> self(this);
    UiThread::Post([self] {
        if (!self) return;
        // Lowered before rebuilding, so a change raised during the rebuild can post another one.
        self->m_rebuildPosted = false;
        // A check of a row arrives as a reset of the same rows and needs no rebuild; nor does a
        // source that was replaced or let go meanwhile (that rebuilt already).
        try {
            if (self->m_sourceHook && !self->SourceMatchesFlattenedRows()) self->RebuildFlattenedItems();
        } catch (const std::exception& e) {
            qWarning("The body list could not show its rows: %s", e.what());
        }
    });
}

// Does nothing when not hooked, so hide, source change and destructor can each call it without
// knowing the state.
void GroupedSelectableBodiesListBox::UnhookBoundCollection() {
    if (m_source && m_sourceHook) m_source->CollectionChanged.Unsubscribe(*m_sourceHook);
    m_sourceHook.reset();
}

// Compares row identity and order, not content: a new row object for the same body counts as a
// difference and causes a rebuild. Without a source, an empty snapshot is the match.
bool GroupedSelectableBodiesListBox::SourceMatchesFlattenedRows() const {
    if (!m_source) return m_snapshot.empty();
    if (m_source->Count() != m_snapshot.size()) return false;
    for (std::size_t i = 0; i < m_snapshot.size(); ++i)
        if ((*m_source)[i] != m_snapshot[i]) return false;
    return true;
}

void GroupedSelectableBodiesListBox::ResetGroupCache() {
    // The handlers capture this control, and a group can outlive the cache because shown rows
    // share it.
    for (auto& [type, entry] : m_groups) entry.first->PropertyChanged().Unsubscribe(entry.second);
    m_groups.clear();
}

std::shared_ptr<SelectableBodyGroup> GroupedSelectableBodiesListBox::GetOrCreateGroup(SwissEphemeris::BodyType type,
                                                                                     bool groupHasSelection,
                                                                                     bool listHasSelection) {
    // The two selection flags matter just when a group is first made. A cached group comes back as
    // it is, so what the user expanded or collapsed survives a rebuild.
    if (auto it = m_groups.find(type); it != m_groups.end()) return it->second.first;
    auto group = ViewModels::BodyGroupCatalog::CreateGroup(type, groupHasSelection, listHasSelection);
    // The group stores this handler, so a strong pointer inside it would keep the group alive
    // through itself.
    std::weak_ptr<SelectableBodyGroup> weak = group;
    auto token = group->PropertyChanged().Subscribe([this, weak](const std::string& property) {
        if (property != "IsExpanded") return;
        if (auto g = weak.lock()) Group_OnPropertyChanged(g);
    });
    m_groups.emplace(type, std::make_pair(group, token));
    return group;
}

std::shared_ptr<SelectableBodyGroup> GroupedSelectableBodiesListBox::GroupOf(SwissEphemeris::BodyType type) const {
    auto it = m_groups.find(type);
    return it == m_groups.end() ? nullptr : it->second.first;
}

// Flattens the source into headings and rows, then reshapes the existing list to match. For source
// rows A1, B1, A2 with both types expanded, the result is heading A, A1, A2, heading B, B1.
void GroupedSelectableBodiesListBox::RebuildFlattenedItems() {
    ++m_rebuilds;
    // A rebuild starts without highlight and without a current row, as a list built anew would.
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    m_snapshot.clear();
    std::vector<ShownRow> wanted;
    if (m_source) {
        m_snapshot = m_source->ToVector();
        // Collected over all rows before any group is made, since a new group is told both whether
        // its own type has a selection and whether the list has one.
        std::set<SwissEphemeris::BodyType> checkedTypes;
        for (const auto& row : m_snapshot)
            if (row && row->IsSelected()) checkedTypes.insert(row->Body().BodyType);
        std::vector<SwissEphemeris::BodyType> order;
        for (const auto& row : m_snapshot) {
            if (!row) continue;
            const auto type = row->Body().BodyType;
            // Types keep the order of their first appearance in the source; within a type, the
            // rows keep the source order.
            if (std::find(order.begin(), order.end(), type) != order.end()) continue;
            order.push_back(type);
            GetOrCreateGroup(type, checkedTypes.contains(type), !checkedTypes.empty());
        }
        for (const auto type : order) {
            auto group = GroupOf(type);
            wanted.emplace_back(group);
            // A collapsed group contributes its heading alone.
            if (!group->IsExpanded()) continue;
            for (const auto& row : m_snapshot)
                if (row && row->Body().BodyType == type) wanted.emplace_back(row);
        }
    }
    // Creating and polishing row widgets is most of a rebuild's cost: the rows already shown are
    // re-bound in place, and only the difference in length is created or deleted.
    const std::size_t kept = std::min(wanted.size(), m_shown.size());
    while (m_shown.size() > kept) RemoveRow(static_cast<int>(m_shown.size()) - 1);
    for (std::size_t i = 0; i < kept; ++i) {
        QListWidgetItem* item = m_list->item(static_cast<int>(i));
        QWidget* widget = m_list->itemWidget(item);
        if (auto* group = std::get_if<std::shared_ptr<SelectableBodyGroup>>(&wanted[i])) {
            // A position can change from body to heading or back. The cast finds a widget of the
            // wrong kind, which is replaced instead of re-bound.
            if (auto* shown = dynamic_cast<GroupRowWidget*>(widget))
                shown->Bind(*group);
            else
                ReplaceItemWidget(item, new GroupRowWidget(*group, m_list));
        } else {
            const auto& row = std::get<std::shared_ptr<SelectableBody>>(wanted[i]);
            if (auto* shown = dynamic_cast<BodyRowWidget*>(widget)) {
                shown->Bind(row, m_isLocked);
                StyleClasses::Remove(shown, EnteringClass);
            } else {
                ReplaceItemWidget(item, new BodyRowWidget(row, m_isLocked, m_list));
            }
        }
        // Updated together with the widget to keep m_shown and the items parallel.
        m_shown[i] = wanted[i];
    }
    for (std::size_t i = kept; i < wanted.size(); ++i) InsertRow(static_cast<int>(i), wanted[i], false);
}

// Puts one row into both m_shown and the list at `index`, which may be the end. `entering` has an
// effect on body rows alone.
void GroupedSelectableBodiesListBox::InsertRow(int index, ShownRow row, bool entering) {
    auto* item = new QListWidgetItem;
    // The width of 0 asks for no horizontal room, so a row does not widen the list.
    item->setSizeHint(QSize(0, BodySelectionsListBox::RowHeight));
    QWidget* widget = nullptr;
    if (auto* group = std::get_if<std::shared_ptr<SelectableBodyGroup>>(&row)) {
        widget = new GroupRowWidget(*group, m_list);
    } else {
        widget = new BodyRowWidget(std::get<std::shared_ptr<SelectableBody>>(row), m_isLocked, m_list);
        // A row that expanding a group inserts carries the entrance class once.
        StyleClasses::Set(widget, EnteringClass, entering);
    }
    // Goes in before the item, so a signal raised by the insertion finds an entry for each item
    // index.
    m_shown.insert(m_shown.begin() + index, std::move(row));
    m_list->insertItem(index, item);
    // The item must already belong to the list, because the view looks up its index to place the
    // widget.
    m_list->setItemWidget(item, widget);
}

void GroupedSelectableBodiesListBox::ReplaceItemWidget(QListWidgetItem* item, QWidget* widget) {
    // The view lets go of the widget it replaces; make sure it goes, whether or not the view deletes it.
    QPointer<QWidget> replaced(m_list->itemWidget(item));
    m_list->setItemWidget(item, widget);
    // The guarded pointer is null if the view deleted the widget at once. Otherwise it is hidden
    // now, as the deferred deletion comes later.
    if (replaced) {
        replaced->hide();
        replaced->deleteLater();
    }
}

void GroupedSelectableBodiesListBox::RemoveRow(int index) {
    m_shown.erase(m_shown.begin() + index);
    // Taking an item out of the list passes its ownership to the caller, so it is deleted here.
    delete m_list->takeItem(index);
}

QWidget* GroupedSelectableBodiesListBox::ContainerAt(int index) const {
    if (index < 0 || index >= m_list->count()) return nullptr;
    return m_list->itemWidget(m_list->item(index));
}

// Doubles as the test for a heading. Any index is accepted, including the -1 that the list reports
// for no row, so callers pass such results straight in.
std::shared_ptr<SelectableBodyGroup> GroupedSelectableBodiesListBox::GroupAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_shown.size())) return nullptr;
    if (auto* group = std::get_if<std::shared_ptr<SelectableBodyGroup>>(&m_shown[static_cast<std::size_t>(index)])) return *group;
    return nullptr;
}

// Inserts or removes the body rows of one group in place, leaving the other rows and their widgets
// alone.
void GroupedSelectableBodiesListBox::Group_OnPropertyChanged(const std::shared_ptr<SelectableBodyGroup>& group) {
    int at = -1;
    for (std::size_t i = 0; i < m_shown.size(); ++i)
        if (GroupAt(static_cast<int>(i)) == group) at = static_cast<int>(i);
    // The group has no heading on show at the moment; the next rebuild reads its expansion state.
    if (at < 0) return;
    // The highlight is dropped before the rows change, so it cannot cover rows that are about to
    // be removed.
    m_list->clearSelection();
    if (group->IsExpanded()) {
        // The group's rows go directly below the heading in source order: with the heading at 4,
        // two rows land at 5 and 6.
        int next = at + 1;
        if (m_source)
            for (const auto& row : *m_source)
                if (row && row->Body().BodyType == group->GroupType()) InsertRow(next++, row, true);
        return;
    }
    // Each removal moves the following rows up, so the index stays at + 1. The loop ends at the
    // next heading, at a body of another type or at the end of the list.
    while (at + 1 < static_cast<int>(m_shown.size())) {
        auto* body = std::get_if<std::shared_ptr<SelectableBody>>(&m_shown[static_cast<std::size_t>(at + 1)]);
        if (!body || (*body)->Body().BodyType != group->GroupType()) break;
        RemoveRow(at + 1);
    }
}

void GroupedSelectableBodiesListBox::OnSelectionChanged() {
    // Headings are never part of the highlight.
    if (!m_deselecting) {
        // Deselecting a heading raises this signal again. The flag keeps that nested call out of
        // this loop, while it still refreshes the fonts below.
        const QScopedValueRollback deselecting(m_deselecting, true);
        for (int i = 0; i < m_list->count(); ++i)
            if (GroupAt(i) && m_list->item(i)->isSelected()) m_list->item(i)->setSelected(false);
    }
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* body = dynamic_cast<BodyRowWidget*>(ContainerAt(i))) body->SetHighlighted(m_list->item(i)->isSelected());
}

// In list order, headings left out. The copy stays valid when the list changes afterwards.
std::vector<std::shared_ptr<SelectableBody>> GroupedSelectableBodiesListBox::HighlightedRows() const {
    std::vector<std::shared_ptr<SelectableBody>> rows;
    for (int i = 0; i < m_list->count(); ++i) {
        if (!m_list->item(i)->isSelected()) continue;
        if (auto* body = std::get_if<std::shared_ptr<SelectableBody>>(&m_shown[static_cast<std::size_t>(i)])) rows.push_back(*body);
    }
    return rows;
}

// No highlight gives a present but empty list, not an absent one.
GroupedSelectableBodiesListBox::RowList GroupedSelectableBodiesListBox::HighlightedAsList() const {
    std::vector<std::shared_ptr<INotifyPropertyChanged>> rows;
    for (const auto& row : HighlightedRows()) rows.push_back(row);
    return rows;
}

// Reads the source, not the shown rows, so Clear All also reaches bodies in collapsed groups. The
// list is absent when there is no source.
GroupedSelectableBodiesListBox::RowList GroupedSelectableBodiesListBox::AllRows() const {
    if (!m_source) return std::nullopt;
    std::vector<std::shared_ptr<INotifyPropertyChanged>> rows;
    for (const auto& row : *m_source) rows.push_back(row);
    return rows;
}

void GroupedSelectableBodiesListBox::ShowContextMenu(const QPoint& pos) {
    try {
        // For a scroll area the requested position is in viewport coordinates, which indexAt and
        // the mapping below both expect. Below the last row the index is -1.
        const int index = m_list->indexAt(pos).row();
        if (index < 0 || GroupAt(index)) return;  // headings have no menu
        // Built anew at each opening, because the entries capture the highlight, presets and
        // availability of that moment.
        BuildMenu();
        m_menu->popup(m_list->viewport()->mapToGlobal(pos));
    } catch (const std::exception& e) {
        qWarning("The body list's menu could not open: %s", e.what());
    }
}

void GroupedSelectableBodiesListBox::BuildMenu() {
    // Clearing the menu leaves its submenu behind: the one of the last opening goes with it.
    if (m_presetsMenu) {
        m_presetsMenu->removeEventFilter(this);
        // Deleted directly, which also removes a preset's own context menu, as that is a child of
        // this submenu. The filter is taken off first.
        delete m_presetsMenu.data();
    }
    m_menu->clear();
    const RowList highlighted = HighlightedAsList();
    const RowList all = AllRows();
    // The rows are captured by value, so the entry acts on those highlighted at opening even if
    // the highlight changes before it is chosen.
    auto addCommand = [this](const char* id, const char* header, ICommand<RowList>* command, RowList parameter) {
        QAction* action = m_menu->addAction(QString::fromLatin1(header));
        action->setObjectName(QString::fromLatin1(id));
        MenuItemStyles::AddClass(action, MenuItemStyles::ContextMenuItemClass);
        action->setEnabled(command && command->CanExecute(parameter));
        connect(action, &QAction::triggered, m_menu, [command, parameter] {
            // Asked again because the state may have changed since the menu was opened. A null
            // command leaves the entry disabled.
            if (command && command->CanExecute(parameter)) command->Execute(parameter);
        });
    };
    addCommand("SelectBodiesMenuItem", "Select", m_selectCmd, highlighted);
    addCommand("DeselectBodiesMenuItem", "Deselect", m_deselectCmd, highlighted);
    addCommand("ClearAllBodiesMenuItem", "Clear All", m_clearAllCmd, all);
    m_menu->addSeparator();

    QMenu* presets = m_menu->addMenu(QStringLiteral("Presets"));
    presets->menuAction()->setObjectName(QStringLiteral("GroupedSelectableBodiesListBoxPresetsMenuItem"));
    presets->setObjectName(QStringLiteral("GroupedSelectableBodiesListBoxPresetsMenu"));
    MenuItemStyles::AddClass(presets->menuAction(), MenuItemStyles::ParentMenuItemClass);
    MenuItemStyles::SetLocalPadding(presets->menuAction(), QMarginsF(15, 0, 10, 0));
    m_presetsMenu = presets;
    m_menuPresets.clear();
    // The filter catches context menu requests on a preset's entry, which open the menu from
    // ShowPresetContextMenu.
    presets->installEventFilter(this);
    auto* commands = m_presetCommands;
    if (m_presets && commands) {
        for (const auto& preset : m_presets()) {
            QAction* apply = presets->addAction(QString::fromStdString(preset->Name()));
            apply->setObjectName(QStringLiteral("PresetMenuItem_") + QString::fromStdString(preset->Name()));
            // The size before the append is this preset's index in m_menuPresets: 0 for the first,
            // 1 for the second. eventFilter reads it back to find the preset under the pointer.
            apply->setData(static_cast<int>(m_menuPresets.size()));
            // A preset's entry has a look of its own: 26 high, 5 from the left.
            MenuItemStyles::SetLocalHeight(apply, 26);
            MenuItemStyles::SetLocalPadding(apply, QMarginsF(5, 0, 0, 0));
            m_menuPresets.push_back(preset);
            // The default preset is marked by a right-pointing chevron.
            if (preset->IsDefault()) apply->setIcon(DefaultMarker(palette().color(QPalette::WindowText)));
            apply->setEnabled(commands->ApplyCmd().CanExecute(preset));
            // The entry shares ownership of the preset, but the commands object is a raw pointer
            // and must outlive the menu.
            connect(apply, &QAction::triggered, m_menu, [commands, preset] {
                if (commands->ApplyCmd().CanExecute(preset)) commands->ApplyCmd().Execute(preset);
            });
        }
    }
    auto addPresetCommand = [&](const char* id, const char* header, ICommand<>* command) {
        QAction* action = m_menu->addAction(QString::fromLatin1(header));
        action->setObjectName(QString::fromLatin1(id));
        MenuItemStyles::AddClass(action, MenuItemStyles::ContextMenuItemClass);
        action->setEnabled(command && command->CanExecute());
        connect(action, &QAction::triggered, m_menu, [command] {
            if (command && command->CanExecute()) command->Execute();
        });
    };
    // Without preset commands both entries are still shown, disabled.
    addPresetCommand("NewPresetMenuItem", "New Preset", commands ? &commands->NewCmd() : nullptr);
    addPresetCommand("ClearDefaultPresetMenuItem", "Clear Default", commands ? &commands->ClearDefaultCmd() : nullptr);
    // Applied last and to the whole menu, so while locked no entry is available whatever its own
    // command answered.
    m_menu->setEnabled(!m_isLocked);
}

// Opens the menu for managing one preset. It deletes itself on closing and is also a child of the
// presets submenu, so it cannot outlast that.
void GroupedSelectableBodiesListBox::ShowPresetContextMenu(const QPoint& globalPos,
                                                           const std::shared_ptr<Contracts::Interfaces::IPreset>& preset) {
    auto* commands = m_presetCommands;
    if (!commands || !preset) return;
    auto* menu = new QMenu(m_presetsMenu);
    menu->setObjectName(QStringLiteral("PresetContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const char* id, const char* header, Contracts::Interfaces::IPresetCommands::PresetCommand& command) {
        QAction* action = menu->addAction(QString::fromLatin1(header));
        action->setObjectName(QString::fromLatin1(id));
        MenuItemStyles::AddClass(action, MenuItemStyles::ContextMenuItemClass);
        action->setEnabled(command.CanExecute(preset));
        // The command is captured by reference and belongs to the preset commands object, which
        // must stay alive while this menu is open.
        connect(action, &QAction::triggered, menu, [&command, preset] {
            if (command.CanExecute(preset)) command.Execute(preset);
        });
    };
    add("SetDefaultPresetMenuItem", "&Set Default", commands->SetDefaultCmd());
    add("RenamePresetMenuItem", "&Rename", commands->RenameCmd());
    add("ReplacePresetMenuItem", "R&eplace", commands->ReplaceCmd());
    add("DeletePresetMenuItem", "&Delete", commands->DeleteCmd());
    menu->popup(globalPos);
}

// Receives the events of the list, its viewport and the presets submenu before they do. Returning
// true consumes an event; the cases that fall through let the watched widget handle it as well.
bool GroupedSelectableBodiesListBox::eventFilter(QObject* watched, QEvent* event) {
    try {
        if (event->type() == QEvent::ContextMenu && m_presetsMenu && watched == m_presetsMenu.data()) {
            auto* request = static_cast<QContextMenuEvent*>(event);
            // Entries without stored data are not presets and open nothing.
            if (QAction* action = m_presetsMenu->actionAt(request->pos()); action && action->data().isValid()) {
                const int index = action->data().toInt();
                if (index >= 0 && index < static_cast<int>(m_menuPresets.size()))
                    ShowPresetContextMenu(request->globalPos(), m_menuPresets[static_cast<std::size_t>(index)]);
            }
            // Consumed even when no preset was hit, so the submenu does not process the request
            // itself.
            return true;
        }
        if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int index = m_list->indexAt(mouse->position().toPoint()).row();
            // Consuming the press here, for any button, is what keeps the list from selecting a
            // heading or making it current.
            if (auto group = GroupAt(index)) {
                // A heading toggles with the left button and never joins the highlight.
                if (mouse->button() == Qt::LeftButton) group->SetIsExpanded(!group->IsExpanded());
                return true;
            }
        }
        // Falls through, so the list still gets the release; the guard merely notes that a user
        // gesture is under way.
        if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease && !m_isLocked)
            m_guard->HandlePointerReleased();
        if (watched == m_list && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keys go to the current row, which can be a heading reached by the arrow keys even
            // though headings are kept out of the highlight.
            if (auto group = GroupAt(m_list->currentRow())) {
                const bool expanded = group->IsExpanded();
                switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Space:
                    group->SetIsExpanded(!expanded);
                    return true;
                case Qt::Key_Left:
                    if (expanded) {
                        group->SetIsExpanded(false);
                        return true;
                    }
                    // Left on a collapsed heading changes nothing here and goes on to the guard
                    // and the list, as does Right on an expanded one.
                    break;
                case Qt::Key_Right:
                    if (!expanded) {
                        group->SetIsExpanded(true);
                        return true;
                    }
                    break;
                default:
                    break;
                }
            }
            // Anything the guard does not consume, such as the arrow keys, is left to the list.
            return m_guard->HandleKeyDown(key);
        }
        if (watched == m_list && event->type() == QEvent::KeyRelease) m_guard->HandleKeyUp(static_cast<QKeyEvent*>(event));
        if (watched == m_list && event->type() == QEvent::FocusOut) {
            QPointer<GroupedSelectableBodiesListBox> self(this);
            // Where the focus went is known once the focus change has completed.
            UiThread::Post(
                [self] {
                    // The check is posted because the guard compares the widget that has the focus
                    // by then.
                    if (self) self->m_guard->HandleListLostFocus();
                },
                DispatcherPriority::Input);
        }
        if (watched == m_list && event->type() == QEvent::FocusIn)
            m_guard->HandleListGotFocus(static_cast<QFocusEvent*>(event)->reason());
    } catch (const std::exception& e) {
        // Exceptions are stopped here, since they must not pass through Qt's event delivery. The
        // event then takes its default path.
        qWarning("The body list could not handle an input: %s", e.what());
    } catch (...) {
        qWarning("The body list could not handle an input");
    }
    return QWidget::eventFilter(watched, event);
}

// ---- ListBoxSelectionFocusGuard ----

ListBoxSelectionFocusGuard::ListBoxSelectionFocusGuard(GroupedSelectableBodiesListBox& owner, QListWidget& list, QMenu& menu,
                                                       std::function<bool()> isLocked, ITimerFactory& timers)
    : m_owner(owner), m_list(list), m_menu(menu), m_isLocked(std::move(isLocked)), m_timers(timers) {}

ListBoxSelectionFocusGuard::~ListBoxSelectionFocusGuard() { Unhook(); }

void ListBoxSelectionFocusGuard::HookItemsSource(GroupedSelectableBodiesListBox::Rows* source) {
    // Makes repeated calls harmless: the old source and its rows are released before the new ones
    // are watched. A null source leaves the guard unhooked.
    Unhook();
    m_source = source;
    if (!m_source) return;
    m_sourceHook = m_source->CollectionChanged.Subscribe([this](const ListChange<std::shared_ptr<SelectableBody>>& change) {
        switch (change.Action) {
        case ListChangeAction::Add:
            for (const auto& row : change.NewItems) WatchRow(row);
            break;
        case ListChangeAction::Remove:
        case ListChangeAction::Replace:
            for (const auto& row : change.OldItems) {
                for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
                    if (it->first == row) {
                        row->PropertyChanged().Unsubscribe(it->second);
                        m_rows.erase(it);
                        // One watch is removed per reported row, so a row listed twice keeps the
                        // other.
                        break;
                    }
            }
            for (const auto& row : change.NewItems) WatchRow(row);
            break;
        case ListChangeAction::Move:
            // The same rows remain in the source, so their watches stay as they are.
            break;
        case ListChangeAction::Reset: {
            // Also what a check of a row looks like: follow exactly the rows the source now holds.
            auto watched = std::exchange(m_rows, {});
            for (auto& [row, token] : watched) row->PropertyChanged().Unsubscribe(token);
            for (const auto& row : *m_source) WatchRow(row);
            break;
        }
        }
    });
    // Rows present before the subscription raise no added report and are watched here.
    for (const auto& row : *m_source) WatchRow(row);
}

// May be called repeatedly. The source pointer is cleared last, as it is needed to return the
// token.
void ListBoxSelectionFocusGuard::Unhook() {
    if (m_source && m_sourceHook) m_source->CollectionChanged.Unsubscribe(*m_sourceHook);
    m_sourceHook.reset();
    auto watched = std::exchange(m_rows, {});
    for (auto& [row, token] : watched) row->PropertyChanged().Unsubscribe(token);
    m_source = nullptr;
}

void ListBoxSelectionFocusGuard::WatchRow(const std::shared_ptr<SelectableBody>& row) {
    if (!row) return;
    // The row's own event stores this handler, so a strong pointer inside it would keep the row
    // alive. m_rows holds the strong one until the watch is removed.
    std::weak_ptr<SelectableBody> weak = row;
    auto token = row->PropertyChanged().Subscribe([this, weak](const std::string& property) {
        if (auto r = weak.lock()) Item_OnPropertyChanged(r, property);
    });
    m_rows.emplace_back(row, token);
}

// Reacts when a row becomes checked and schedules bringing the focus back to it, in case the
// changes that follow take the focus away.
void ListBoxSelectionFocusGuard::Item_OnPropertyChanged(const std::shared_ptr<SelectableBody>& row, const std::string& property) {
    if (property != "IsSelected" || !row->IsSelected()) return;
    if (!m_pending) {
        // A check made from elsewhere, with no focus, gesture or menu here, must not pull the
        // focus into this list.
        if (!(IsFocusWithinListOrMenu() || m_gesture || m_menuOpen)) return;
        const auto& shown = m_owner.ShownRows();
        const auto it = std::find_if(shown.begin(), shown.end(), [&row](const auto& s) {
            auto* body = std::get_if<std::shared_ptr<SelectableBody>>(&s);
            return body && *body == row;
        });
        // A body in a collapsed group has no row to focus.
        if (it == shown.end() || !m_owner.ContainerAt(static_cast<int>(it - shown.begin()))) return;
        // The first row of a burst is kept; later ones just restart the timer.
        m_pending = row;
    }
    if (!m_timer) m_timer = m_timers.CreateTimer();
    // The 50 ms run from the last change: checks at 0, 20 and 40 ms give one tick at about 90 ms.
    m_timer->Stop();
    m_timer->Start(std::chrono::milliseconds(50), [this] { FocusRestoreTimer_OnTick(); });
}

void ListBoxSelectionFocusGuard::FocusRestoreTimer_OnTick() {
    try {
        m_timer->Stop();
        // Nothing is moved if the focus stayed in the list or menu. The row is looked up again
        // because a rebuild may have shifted or removed it since.
        if (m_pending && !IsFocusWithinListOrMenu()) {
            const auto& shown = m_owner.ShownRows();
            for (std::size_t i = 0; i < shown.size(); ++i) {
                auto* body = std::get_if<std::shared_ptr<SelectableBody>>(&shown[i]);
                if (!body || *body != m_pending) continue;
                if (m_list.isVisible()) {
                    // NoUpdate makes the row current without changing the highlight.
                    m_list.setCurrentRow(static_cast<int>(i), QItemSelectionModel::NoUpdate);
                    // Any reason other than the mouse lets HandleListGotFocus highlight the
                    // current row when nothing is highlighted.
                    m_list.setFocus(Qt::OtherFocusReason);
                }
                break;
            }
        }
    } catch (const std::exception& e) {
        qWarning("The body list could not restore its focus: %s", e.what());
    }
    // Cleared on failure too, so the next checked row can be taken up. The deferred clearing was
    // waiting for this step.
    m_pending.reset();
    ResolveDeferredHighlightClear();
}

bool ListBoxSelectionFocusGuard::IsFocusWithinListOrMenu() const {
    const QWidget* focus = QApplication::focusWidget();
    // An open menu counts as focus inside, wherever the focus widget is. The ancestor test below
    // covers the check boxes within the rows.
    if (m_menu.isVisible()) return true;
    if (!focus) return false;
    return focus == &m_list || m_list.isAncestorOf(focus);
}

// Marks the time from a key or pointer action until a posted background task runs, so that checks
// and focus losses in between are treated as results of that action.
void ListBoxSelectionFocusGuard::ArmInputGestureWindow() {
    m_gesture = true;
    UiThread::Post(
        [this, alive = QPointer<QListWidget>(&m_list)] {
            if (!alive) return;
            m_gesture = false;
            // With a focus restore pending, the timer's tick resolves the clearing instead.
            if (!m_pending) ResolveDeferredHighlightClear();
        },
        DispatcherPriority::Background);
}

// Returns true when the key was consumed. Keys other than Space, and all keys while locked, go on
// to the list.
bool ListBoxSelectionFocusGuard::HandleKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || m_isLocked()) return false;
    // Armed before the rows are toggled, because their change handlers read the gesture flag.
    ArmInputGestureWindow();
    // A focused check box toggles its own row.
    if (qobject_cast<QCheckBox*>(QApplication::focusWidget())) return false;
    const auto highlighted = m_owner.HighlightedRows();
    if (highlighted.empty()) return false;
    // Each row is inverted on its own: one checked and one unchecked row swap states. The loop
    // runs over a copy, so changes to the list do not disturb it.
    for (const auto& row : highlighted) row->SetIsSelected(!row->IsSelected());
    return true;
}

// The release arms a window of its own, as the one from the press may have ended while the key was
// held.
void ListBoxSelectionFocusGuard::HandleKeyUp(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !m_isLocked()) ArmInputGestureWindow();
}

void ListBoxSelectionFocusGuard::HandlePointerReleased() { ArmInputGestureWindow(); }

// Clears the highlight once the focus has left both list and menu, or notes that this is still due
// while a gesture or menu is in progress.
void ListBoxSelectionFocusGuard::HandleListLostFocus() {
    if (IsFocusWithinListOrMenu()) return;
    if (m_gesture || m_menuOpen) {
        m_deferredClear = true;
        return;
    }
    m_deferredClear = false;
    m_list.clearSelection();
}

// Called at the end of a gesture, after the menu closes and after a focus restore. It acts once
// gesture and menu are both over, whichever ends last.
void ListBoxSelectionFocusGuard::ResolveDeferredHighlightClear() {
    if (!m_deferredClear || m_gesture || m_menuOpen) return;
    m_deferredClear = false;
    // Checked again because the focus may have returned since the clearing was put off.
    if (!IsFocusWithinListOrMenu()) m_list.clearSelection();
}

// Gives keyboard users a highlighted row on entry, unless some rows are highlighted already.
void ListBoxSelectionFocusGuard::HandleListGotFocus(Qt::FocusReason reason) {
    // Focus that came by the pointer highlights through the click itself.
    if (reason == Qt::MouseFocusReason) return;
    if (!m_list.selectedItems().isEmpty() || m_list.count() == 0) return;
    // Without a current row the list reports -1, which becomes the first row; the count test above
    // makes sure it exists. If that row is a heading, OnSelectionChanged takes the highlight off
    // again.
    const int row = std::max(0, m_list.currentRow());
    m_list.setCurrentRow(row);
}

void ListBoxSelectionFocusGuard::OnContextMenuOpened() { m_menuOpen = true; }

void ListBoxSelectionFocusGuard::OnContextMenuClosed() {
    UiThread::Post(
        [this, alive = QPointer<QListWidget>(&m_list)] {
            if (!alive) return;
            // Posted, so the menu still counts as open for checks and focus changes that its
            // chosen entry causes while it closes.
            m_menuOpen = false;
            if (!m_pending) ResolveDeferredHighlightClear();
        },
        DispatcherPriority::Background);
}

} // namespace Lumo::Controls::SwissEph
