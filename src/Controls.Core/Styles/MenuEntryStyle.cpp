/*
 * Measures and paints the entries of menus and menu bars from style rules, as a proxy over another
 * style. Both overrides turn the style option back into its QAction and resolve an EntryLook from
 * the action's classes, the buttons around the menu and the entry's states; one adds up a size
 * from it, the other paints with it. The two must agree on padding, gaps and shared columns, so a
 * change to one side needs the same change on the other. Separators, unsuitable widgets and
 * entries whose handling throws go to the base style.
 */
#include "Controls.Core/Styles/MenuEntryStyle.h"

#include "Controls.Core/ChevronIcon.h"
#include "Controls.Core/GlyphIcon.h"
#include "Controls.Core/Styles/MenuItemStyles.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace Lumo::Controls::Core {

using PresentationServices::ThemeManager;

namespace {
namespace MenuEntryDrawing {

using P = MenuEntryProperty;
using Part = MenuEntryPart;
namespace S = MenuEntryState;

// The toolkit's own menu entry, where no rule sets a value.
const QMarginsF ToolkitMenuPadding(10, 5, 10, 5);
const QMarginsF ToolkitBarPadding(8, 3, 8, 3);
constexpr double ToolkitToggleSize = 16;
constexpr double ToggleGap = 8; // after the check-mark column
constexpr double IconGap = 10;  // after the icon column
constexpr double HeaderGap = 12; // the room a menu leaves after the widest header
constexpr double ToolkitChevronWidth = 6;
constexpr double ToolkitChevronHeight = 10;
// The order is left, top, right, bottom: the chevron and the shortcut text stay 16 away from what
// stands before them and need no room after them.
const QMarginsF ToolkitChevronMargin(16, 0, 0, 0);
const QMarginsF ToolkitGestureMargin(16, 0, 0, 0);

// Without a current theme the result is an invalid colour, which FillRounded takes as nothing to
// fill.
QColor KeyColour(const QString& key) {
    const ThemeManager* theme = ThemeManager::Current();
    return theme ? theme->Color(key) : QColor();
}

// A brush is either a fixed colour or a theme key. The key is looked up at each call and not
// stored, so the next paint after a theme change uses the new colour.
QColor BrushColour(const std::variant<QString, QColor>& brush) {
    if (const auto* colour = std::get_if<QColor>(&brush)) return *colour;
    return KeyColour(std::get<QString>(brush));
}

// The fallback key stands in for an unset brush alone. A brush set to a transparent colour counts
// as set and stays transparent.
QColor BrushOr(const std::optional<std::variant<QString, QColor>>& brush, const QString& fallbackKey) {
    return brush ? BrushColour(*brush) : KeyColour(fallbackKey);
}

// Puts the painter back as it was however the drawing ends.
class PainterState {
public:
    explicit PainterState(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterState() { m_painter.restore(); }
    // Copying is ruled out because a second copy would call restore() once more than save() was
    // called.
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& m_painter;
};

// Everything the rules and the entry's local values say about one entry in one set of states.
struct EntryLook {
    std::uint8_t States = 0;
    MenuEntryPartLook Entry;
    MenuEntryPartLook Header;
    MenuEntryPartLook Chevron;
    MenuEntryPartLook Gesture;
    MenuEntryPartLook Toggle;
    MenuEntryPartLook Icon;
    // These three are the final values, after the entry's local ones. Read them here and not from
    // Entry, which knows the rules' values alone. An empty Height means that no rule or local
    // value fixes it.
    QMarginsF Padding;
    std::optional<double> Height;
    double MinHeight = 0;

    bool Disabled() const { return (States & S::Disabled) != 0; }
};

// The stored type is compared exactly, because value<QMarginsF>() on an unrelated type would
// quietly return zero margins and wipe out the padding of the rules. Another type counts as not
// set.
std::optional<QMarginsF> LocalPadding(const QAction* entry) {
    const QVariant local = entry->property(MenuItemStyles::LocalPaddingProperty);
    if (local.metaType() == QMetaType::fromType<QMarginsF>()) return local.value<QMarginsF>();
    if (local.metaType() == QMetaType::fromType<QMargins>()) return QMarginsF(local.value<QMargins>());
    return std::nullopt;
}

std::optional<double> LocalHeight(const QAction* entry) {
    const QVariant local = entry->property(MenuItemStyles::LocalHeightProperty);
    bool ok = false;
    const double height = local.isValid() ? local.toDouble(&ok) : 0.0;
    // Zero is accepted as a height. A missing property, text that is no number, NaN, an infinite
    // or a negative value leave the rules' height in force.
    if (!ok || !std::isfinite(height) || height < 0) return std::nullopt;
    return height;
}

// The classes of the drop-down buttons a menu belongs to (directly, or through its parent menus).
QStringList WithinClasses(const QWidget* owner) {
    QStringList classes;
    // The walk starts at the owner's parent, so the owner itself adds nothing, and it goes on past
    // window borders, which matters because a pop-up menu is a window of its own. The nearest
    // button's classes come first.
    for (const QWidget* w = owner ? owner->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<const QPushButton*>(w)) classes << PresentationServices::StyleClasses::Get(w);
    return classes;
}

// Resolves the six parts for one set of states. Measuring passes 0, so an entry's size does not
// change under the pointer; drawing passes the real states. A size that a rule sets for the
// pointer-over state therefore gets no extra room.
EntryLook LookOf(const QAction* entry, const QWidget* owner, std::uint8_t states, bool inBar) {
    EntryLook look;
    look.States = states;
    const QStringList classes = MenuItemStyles::ClassesOf(entry);
    const QStringList within = WithinClasses(owner);
    const auto resolve = [&](Part part) { return MenuItemStyles::Resolve(classes, within, states, part); };
    look.Entry = resolve(Part::Entry);
    look.Header = resolve(Part::Header);
    look.Chevron = resolve(Part::Chevron);
    look.Gesture = resolve(Part::GestureText);
    look.Toggle = resolve(Part::ToggleIcon);
    look.Icon = resolve(Part::Icon);
    look.Padding = look.Entry.Thickness(P::Padding).value_or(inBar ? ToolkitBarPadding : ToolkitMenuPadding);
    look.Height = look.Entry.Number(P::Height);
    look.MinHeight = look.Entry.Number(P::MinHeight).value_or(0);
    // The entry is null when EntryOf found no match; then there are no local values to read and
    // the rules' values stand.
    if (entry) {
        // A value the view set on the entry itself wins over every rule.
        if (auto padding = LocalPadding(entry)) look.Padding = *padding;
        // This replaces the rules' Height but not MinHeight, which callers still apply as a lower
        // bound: with a local height of 30 and a MinHeight of 32 the entry is 32 high.
        if (auto height = LocalHeight(entry)) look.Height = *height;
    }
    return look;
}

std::uint8_t StatesOf(const QStyleOptionMenuItem& item, const QAction* entry, bool inBar) {
    std::uint8_t states = 0;
    if (!(item.state & QStyle::State_Enabled)) states |= S::Disabled;
    // The current entry is the one under the pointer or reached by the keyboard.
    if (item.state & QStyle::State_Selected) states |= S::PointerOver | S::Focus;
    // A top-level entry is sunken while its menu is showing; an entry inside a menu while pressed.
    if (item.state & QStyle::State_Sunken) states |= inBar ? S::Open : S::Pressed;
    // An entry stays open while its submenu shows, even after the pointer has moved on into that
    // submenu.
    if (!inBar && entry && entry->menu() && entry->menu()->isVisible()) states |= S::Open;
    return states;
}

// A path icon's size as the rules ask for it: held between its minimum and maximum; a path icon
// without a size fills the toolkit's icon slot.
QSizeF IconSize(const EntryLook& look) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto clamp = [&](P size, P minimum, P maximum) {
        // The minimum is applied last and so wins over a smaller maximum: size 20, maximum 12,
        // minimum 16 gives min(20, 12) = 12, then max(16, 12) = 16. std::clamp would be undefined
        // for such bounds.
        return std::max(look.Icon.Number(minimum).value_or(0),
                        std::min(look.Icon.Number(size).value_or(MenuEntryStyle::ToolkitIconSize),
                                 look.Icon.Number(maximum).value_or(inf)));
    };
    return {clamp(P::Width, P::MinWidth, P::MaxWidth), clamp(P::Height, P::MinHeight, P::MaxHeight)};
}
QMarginsF IconMargin(const EntryLook& look) {
    return look.Icon.Thickness(P::Margin).value_or(QMarginsF());
}
// The toolkit shows an entry's icon in a square slot that scales what it holds (the icon and its
// margins) down to fit, keeping its proportions: the rectangle the icon is drawn in, within `slot`.
QRectF IconPlace(const EntryLook& look, const QRectF& slot) {
    const QSizeF size = IconSize(look);
    const QMarginsF margin = IconMargin(look);
    const double outerWidth = size.width() + margin.left() + margin.right();
    const double outerHeight = size.height() + margin.top() + margin.bottom();
    // Written as negated comparisons so that NaN is caught together with zero and negative sizes.
    // DrawIcon takes the empty rectangle as nothing to draw, and the division below never sees
    // zero.
    if (!(outerWidth > 0) || !(outerHeight > 0)) return {};
    // The 1.0 keeps a small icon from being enlarged. In a slot of 16 by 16, an icon of 16 by 16
    // with a right margin of 8 is 24 by 16 outside; the scale is 16 / 24 = 0.667, and the icon is
    // drawn about 10.7 wide at the slot's left.
    const double scale = std::min({1.0, slot.width() / outerWidth, slot.height() / outerHeight});
    const QRectF outer(slot.center().x() - outerWidth * scale / 2, slot.center().y() - outerHeight * scale / 2,
                       outerWidth * scale, outerHeight * scale);
    return outer.adjusted(margin.left() * scale, margin.top() * scale, -margin.right() * scale, -margin.bottom() * scale);
}
QSizeF ToggleSize(const EntryLook& look) {
    return {look.Toggle.Number(P::Width).value_or(ToolkitToggleSize),
            look.Toggle.Number(P::Height).value_or(ToolkitToggleSize)};
}
// Column 1 puts the check mark where the icons stand; an unset column counts as 0, the check-mark
// column. ColumnsOf and Draw both ask here, so the reserved room and the drawn place match.
bool ToggleInIconColumn(const EntryLook& look) {
    return look.Toggle.Number(P::GridColumn).value_or(0) == 1;
}

bool ShowsIcon(const QAction* action) {
    return !action->icon().isNull() && action->isIconVisibleInMenu();
}

// The check-mark and icon columns are shared by all entries of a menu, so that headers line up:
// each as wide as its widest content, plus the gap after it.
struct Columns {
    double Toggle = 0;
    double Icon = 0;
};

// Worked out afresh from the menu's visible entries for each entry measured or drawn, so there is
// no stored width to refresh when an action changes. The cost grows with the square of the menu's
// length: painting 20 entries visits 400.
Columns ColumnsOf(const QWidget* menu) {
    Columns columns;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const EntryLook look = LookOf(action, menu, 0, false);
        // Checkable is what counts here, not checked, so that the headers do not shift when an
        // entry is toggled.
        if (action->isCheckable()) {
            const double width = ToggleSize(look).width();
            double& column = ToggleInIconColumn(look) ? columns.Icon : columns.Toggle;
            column = std::max(column, width);
        }
        // The slot's size is counted and not the size the rules ask for, because DrawIcon scales
        // the icon down into that slot.
        if (ShowsIcon(action)) columns.Icon = std::max(columns.Icon, MenuEntryStyle::ToolkitIconSize);
    }
    // A column without content takes no gap either. With marks 16 wide and no icons, Toggle
    // becomes 16 + 8 = 24 and Icon stays 0, so headers start 24 after the left padding.
    if (columns.Toggle > 0) columns.Toggle += ToggleGap;
    if (columns.Icon > 0) columns.Icon += IconGap;
    return columns;
}

QString HeaderText(const QStyleOptionMenuItem& item) {
    return item.text.section(QLatin1Char('\t'), 0, 0);
}
// Takes everything after the first tab: "Save\tCtrl+S" gives "Ctrl+S", and a text without a tab
// gives an empty string.
QString GestureText(const QStyleOptionMenuItem& item) {
    return item.text.section(QLatin1Char('\t'), 1);
}

// Adds up the size of one entry as Draw will lay it out. The size that comes back already contains
// the entry's padding.
QSize Measure(const QStyleOptionMenuItem& item, const QWidget* owner, bool inBar, int barRoom) {
    // The entry is looked up by its content, not its place, since the places are what this
    // measurement is needed for.
    const QAction* entry = MenuEntryStyle::EntryOf(item, owner, false);
    const EntryLook look = LookOf(entry, owner, 0, inBar);
    const QFontMetrics metrics(item.font);
    const QString header = HeaderText(item);
    // With TextShowMnemonic the ampersand takes no width: "&File" is measured as "File".
    const double headerWidth = metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, header).width();
    const QMarginsF pad = look.Padding;
    double content = metrics.height();
    double width = pad.left() + headerWidth + (inBar ? 0 : HeaderGap) + pad.right();
    if (!item.icon.isNull()) content = std::max(content, MenuEntryStyle::ToolkitIconSize);
    if (inBar) {
        if (!item.icon.isNull()) width += MenuEntryStyle::ToolkitIconSize + IconGap;
    } else {
        const Columns columns = ColumnsOf(owner);
        width += columns.Toggle + columns.Icon;
        // The mark's height is reserved for an unchecked entry too, so that checking it does not
        // make the row higher.
        if (item.checkType != QStyleOptionMenuItem::NotCheckable) content = std::max(content, ToggleSize(look).height());
        // The menu adds the widest shortcut text itself; the margins around it are the entry's.
        if (item.text.contains(QLatin1Char('\t'))) {
            const QMarginsF margin = look.Gesture.Thickness(P::Margin).value_or(ToolkitGestureMargin);
            width += margin.left() + margin.right();
        }
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
            const QMarginsF margin = look.Chevron.Thickness(P::Margin).value_or(ToolkitChevronMargin);
            width += margin.left() + look.Chevron.Number(P::Width).value_or(ToolkitChevronWidth) + margin.right();
        }
        width = std::max(width, MenuEntryStyle::ToolkitMinimumEntryWidth);
    }
    // A set Height replaces the sum of padding and content, and MinHeight bounds either. With
    // padding 5 and 5 and content 17 the sum is 27; a Height of 24 makes it 24, and a MinHeight of
    // 30 makes it 30.
    double height = std::max(look.MinHeight, look.Height.value_or(pad.top() + content + pad.bottom()));
    // A menu bar of a fixed height moves every entry taller than its room into its overflow button;
    // there the entry keeps the bar's room as its slot and is drawn at its own height across it.
    if (inBar && owner->minimumHeight() == owner->maximumHeight()) height = std::min(height, static_cast<double>(barRoom));
    // Rounded up, since cutting a fraction off could clip the text: 80.2 becomes 81.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void FillRounded(QPainter& painter, const QRectF& box, const QColor& colour) {
    // An invalid colour would be painted as black, so it has to be stopped here.
    if (!colour.isValid() || colour.alpha() == 0) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(box, MenuEntryStyle::ToolkitHighlightRadius, MenuEntryStyle::ToolkitHighlightRadius);
}

void DrawCheckMark(QPainter& painter, const QRectF& box, const QColor& colour) {
    QPainterPath mark;
    // The three points are fractions of the box, so the mark scales with it. In a box of 16 by 16
    // they lie at about (2.9, 8.3), (6.7, 12.2) and (13.4, 4.2); the pen stays 1.5 wide at any
    // size.
    mark.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.52);
    mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.76);
    mark.lineTo(box.left() + box.width() * 0.84, box.top() + box.height() * 0.26);
    QPen pen(colour, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
}

// Draws the entry's icon in the toolkit's icon slot, centred in `column`. A path icon without a glyph
// class takes the colour the rules give the entry's icon; any other icon draws itself (a glyph class
// keeps its own colour, as the path icon styles come after the menu item styles).
void DrawIcon(QPainter& painter, const QIcon& icon, const QRectF& column, const EntryLook& look) {
    const double side = MenuEntryStyle::ToolkitIconSize;
    const QRectF place = IconPlace(look, QRectF(column.center().x() - side / 2, column.center().y() - side / 2, side, side));
    if (place.isEmpty()) return;
    // The pixmap is asked for at the device's pixel ratio, which keeps the icon sharp on a scaled
    // screen.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize request(static_cast<int>(std::ceil(place.width())), static_cast<int>(std::ceil(place.height())));
    const auto glyphClass = GlyphIcon::GlyphClassOf(icon);
    // Three cases: no value is an icon that is not a glyph icon, an empty class is a path icon to
    // be tinted, and a named class keeps its own colour.
    const bool tinted = glyphClass && glyphClass->isEmpty();
    // A tinted icon is fetched in normal mode even when disabled, because the colour chosen below
    // already expresses the disabled state.
    QPixmap pixmap = icon.pixmap(request, ratio, look.Disabled() && !tinted ? QIcon::Disabled : QIcon::Normal);
    if (pixmap.isNull()) return;
    // An icon may return a smaller pixmap than requested, so the real size is read back and
    // centred in the place instead of being stretched to it.
    const QSizeF drawn = pixmap.deviceIndependentSize();
    if (tinted) {
        const QColor colour = BrushOr(look.Icon.Brush(P::Foreground), look.Disabled() ? QStringLiteral("TextFillColorDisabled")
                                                                                       : QStringLiteral("TextFillColorSecondary"));
        QPainter tint(&pixmap);
        // SourceIn keeps the pixmap's transparency and replaces its colour, so the fill takes the
        // icon's shape. Painting detaches this pixmap from any shared copy, which leaves the icon
        // itself untouched.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRectF(QPointF(0, 0), drawn), colour);
    }
    const QRectF target(place.center().x() - drawn.width() / 2, place.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    // The target is in logical units but the source rectangle is in the pixmap's own pixels: at a
    // ratio of 2, an icon drawn 12 wide has a source 24 wide.
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void DrawChevron(QPainter& painter, const QRectF& box, const QColor& colour) {
    const ThemeManager* theme = ThemeManager::Current();
    // Without a theme or the geometry no arrow appears, but its room stays reserved, so the other
    // parts keep their places.
    if (!theme) return;
    const auto path = theme->FindGeometry(QStringLiteral("ChevronPathDataRight"));
    if (path) ChevronIcon::PaintUniform(painter, *path, box, colour);
}

void Draw(const QStyleOptionMenuItem& item, QPainter& painter, const QWidget* owner, bool inBar, bool underline) {
    // The entry has its rectangle by now, so it is found by place, which tells apart two entries
    // with the same text and icon.
    const QAction* entry = MenuEntryStyle::EntryOf(item, owner, true);
    const EntryLook look = LookOf(entry, owner, StatesOf(item, entry, inBar), inBar);
    const bool disabled = look.Disabled();
    QRectF box = item.rect;
    if (inBar) {
        // A top-level entry keeps its own height, centred on the bar when its rules say so.
        const double height = std::max(look.MinHeight, look.Height.value_or(box.height()));
        // The presence of a vertical alignment is what counts, whatever its value. In a bar 40
        // high an entry of 24 then starts at (40 - 24) / 2 = 8; without an alignment it starts at
        // the top of its rectangle.
        const bool centred = look.Entry[P::VerticalAlignment].has_value();
        box = QRectF(box.x(), centred ? (owner->height() - height) / 2.0 : box.y(), box.width(), height);
    }
    // The guard needs a name to live until the end of the function; the font, pen and opacity set
    // below are undone when it goes.
    const PainterState state(painter);
    painter.setRenderHint(QPainter::Antialiasing);

    // The entry's own background, and over it the toolkit's highlight of its layout area, which the
    // rules leave in place in every state.
    if (auto background = look.Entry.Brush(P::Background)) FillRounded(painter, box, BrushColour(*background));
    // Several of these states can hold at once, and pressed decides the colour when it is among
    // them. A disabled entry gets no highlight even when it is the current one.
    if (!disabled && (look.States & (S::PointerOver | S::Pressed | S::Open))) {
        FillRounded(painter, box,
                    KeyColour((look.States & S::Pressed) ? QStringLiteral("SubtleFillColorTertiary")
                                                         : QStringLiteral("SubtleFillColorSecondary")));
    }

    // The header's colour: its own rule; else the toolkit's disabled colour (the toolkit's state rule
    // wins over the colour the entry hands down); else the entry's colour.
    QColor text;
    if (auto colour = look.Header.Brush(P::Foreground)) {
        text = BrushColour(*colour);
    } else if (disabled) {
        text = KeyColour(QStringLiteral("TextFillColorDisabled"));
    } else {
        text = BrushOr(look.Entry.Brush(P::Foreground), QStringLiteral("TextFillColorPrimary"));
    }

    const QRectF inner = box.marginsRemoved(look.Padding);
    const double middle = inner.center().y();
    double left = inner.left();
    // The two edges close in on the header: icon and mark columns move left forward, then chevron
    // and shortcut move right back. With right at 200, a chevron 6 wide and the toolkit's margin,
    // the chevron covers 194 to 200 and right becomes 178. The chevron must come before the
    // shortcut, which takes its place from the moved edge.
    double right = inner.right();
    if (inBar) {
        if (!item.icon.isNull()) {
            DrawIcon(painter, item.icon, QRectF(left, inner.top(), MenuEntryStyle::ToolkitIconSize, inner.height()), look);
            left += MenuEntryStyle::ToolkitIconSize + IconGap;
        }
    } else {
        const Columns columns = ColumnsOf(owner);
        if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked) {
            const QSizeF toggle = ToggleSize(look);
            const bool inIconColumn = ToggleInIconColumn(look);
            const double columnLeft = inIconColumn ? left + columns.Toggle : left;
            // The stored column widths include the gap after them. It is taken off again so that
            // the mark is centred in the column's content: a Toggle of 24 leaves 16.
            const double columnWidth = inIconColumn ? columns.Icon - IconGap : columns.Toggle - ToggleGap;
            DrawCheckMark(painter,
                          QRectF(columnLeft + (columnWidth - toggle.width()) / 2, middle - toggle.height() / 2,
                                 toggle.width(), toggle.height()),
                          text);
        }
        if (!item.icon.isNull())
            DrawIcon(painter, item.icon, QRectF(left + columns.Toggle, inner.top(), columns.Icon - IconGap, inner.height()),
                     look);
        // Both columns are skipped even if this entry has neither mark nor icon; that keeps the
        // headers of a menu in line.
        left += columns.Toggle + columns.Icon;

        if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
            const QMarginsF margin = look.Chevron.Thickness(P::Margin).value_or(ToolkitChevronMargin);
            const double width = look.Chevron.Number(P::Width).value_or(ToolkitChevronWidth);
            const double height = look.Chevron.Number(P::Height).value_or(ToolkitChevronHeight);
            const QColor fill = BrushOr(look.Chevron.Brush(P::Fill), disabled ? QStringLiteral("TextFillColorDisabled")
                                                                                : QStringLiteral("TextFillColorSecondary"));
            const QRectF chevron(right - margin.right() - width, middle - height / 2, width, height);
            DrawChevron(painter, chevron, fill);
            right = chevron.left() - margin.left();
        }
        if (item.text.contains(QLatin1Char('\t'))) {
            const QMarginsF margin = look.Gesture.Thickness(P::Margin).value_or(ToolkitGestureMargin);
            const QString gesture = GestureText(item);
            // The menu passes the width of its widest shortcut, so the texts start at a common
            // left edge: with 60 reserved, a text 40 wide still gets a place of 60. The entry's
            // own width is the lower bound if less was reserved.
            const double width = std::max<double>(item.reservedShortcutWidth, QFontMetrics(item.font).horizontalAdvance(gesture));
            const QRectF place(right - margin.right() - width, inner.top(), width, inner.height());
            painter.setFont(item.font);
            painter.setPen(KeyColour(disabled ? QStringLiteral("TextFillColorDisabled") : QStringLiteral("TextFillColorSecondary")));
            painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, gesture);
            right = place.left() - margin.left();
        }
    }

    painter.setFont(item.font);
    painter.setPen(text);
    // Set after the other parts are drawn, so it fades the header text alone. It multiplies what
    // the painter already has: 0.5 and 0.9 give 0.45.
    painter.setOpacity(painter.opacity() * look.Header.Number(P::Opacity).value_or(1.0));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
                      (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
    // The lower bound of 0 keeps the rectangle from getting a negative width when the parts on
    // both sides use up the row.
    painter.drawText(QRectF(left, inner.top(), std::max(0.0, right - left), inner.height()), flags, HeaderText(item));
}

// Measure and Draw use the owner without a null check, so both overrides ask here first. A null
// widget fails the cast and is refused like a widget of the wrong kind.
bool IsMenuOwner(const QWidget* widget, bool inBar) {
    return inBar ? qobject_cast<const QMenuBar*>(widget) != nullptr : qobject_cast<const QMenu*>(widget) != nullptr;
}

} // namespace MenuEntryDrawing
} // namespace

// QProxyStyle takes ownership of the base style, so the caller must not delete it or hand it to
// another proxy.
MenuEntryStyle::MenuEntryStyle(QStyle* base) : QProxyStyle(base) {}

// The style option does not name its action, so it is searched among the owner's visible actions.
// The result is null for an owner that is neither menu nor menu bar and when nothing matches.
const QAction* MenuEntryStyle::EntryOf(const QStyleOptionMenuItem& option, const QWidget* owner, bool byPlace) {
    const auto* menu = qobject_cast<const QMenu*>(owner);
    const auto* bar = qobject_cast<const QMenuBar*>(owner);
    if (!menu && !bar) return nullptr;
    const QList<QAction*> actions = owner->actions();
    if (byPlace) {
        for (QAction* action : actions) {
            if (action->isSeparator() || !action->isVisible()) continue;
            if ((menu ? menu->actionGeometry(action) : bar->actionGeometry(action)) == option.rect) return action;
        }
    }
    // Also reached when no rectangle matched. Header, icon and, in a menu, the presence of a
    // submenu must agree; of several equal entries the first is returned, so their local values
    // cannot be told apart here.
    const QString header = MenuEntryDrawing::HeaderText(option);
    for (const QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible()) continue;
        if (action->text().section(QLatin1Char('\t'), 0, 0) != header) continue;
        // A menu leaves a hidden icon out of the option, so the same is done here before
        // comparing; otherwise such an entry would not match.
        const QIcon icon = menu && !action->isIconVisibleInMenu() ? QIcon() : action->icon();
        // QIcon has no equality operator. Copies of an icon share their cache key, and null icons
        // have the key 0, so two entries without icons match.
        if (icon.cacheKey() != option.icon.cacheKey()) continue;
        if (menu && (action->menu() != nullptr) != (option.menuItemType == QStyleOptionMenuItem::SubMenu)) continue;
        return action;
    }
    return nullptr;
}

// The size suggested in contentsSize is not used for an entry measured here; it goes on to the
// base style in the other cases.
QSize MenuEntryStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                       const QWidget* widget) const {
    if (type == CT_MenuItem || type == CT_MenuBarItem) {
        const bool inBar = type == CT_MenuBarItem;
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType != QStyleOptionMenuItem::Separator && MenuEntryDrawing::IsMenuOwner(widget, inBar)) {
            // An exception must not travel through Qt's layout and paint code, so it ends here
            // with a warning and the base style's size is used.
            try {
                // The height a menu bar leaves its entries inside its frame and margins.
                const int frame = inBar ? proxy()->pixelMetric(PM_MenuBarPanelWidth, nullptr, widget) +
                                              proxy()->pixelMetric(PM_MenuBarVMargin, nullptr, widget)
                                        : 0;
                // The frame is taken off at top and bottom: a bar 30 high with a panel width of 1
                // and a margin of 2 leaves 30 - 2 * 3 = 24.
                return MenuEntryDrawing::Measure(*item, widget, inBar, widget->height() - 2 * frame);
            } catch (const std::exception& e) {
                qWarning("A menu entry could not be measured: %s", e.what());
            }
        }
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

void MenuEntryStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if ((element == CE_MenuItem || element == CE_MenuBarItem) && painter) {
        const bool inBar = element == CE_MenuBarItem;
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType != QStyleOptionMenuItem::Separator && MenuEntryDrawing::IsMenuOwner(widget, inBar)) {
            try {
                // Asked through proxy(), so that a style wrapped around this one can still decide
                // about the underlines.
                const bool underline = proxy()->styleHint(SH_UnderlineShortcut, option, widget) != 0;
                MenuEntryDrawing::Draw(*item, *painter, widget, inBar, underline);
                // Reached after a complete drawing. If Draw throws midway, its guard has restored
                // the painter, and the base style then paints the entry over what was already
                // drawn.
                return;
            } catch (const std::exception& e) {
                qWarning("A menu entry could not be drawn: %s", e.what());
            }
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace Lumo::Controls::Core
