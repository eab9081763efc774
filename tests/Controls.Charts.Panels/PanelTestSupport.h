#pragma once
// Driving the settings panels as a user does: choosing in a drop-down by pointer, reading what a
// drop-down lists, typing into a picker, measuring where a widget sits inside its panel.
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/DropdownItems.h"
#include "Controls.Core/DropdownList.h"
#include "Controls.Core/SearchableDropdown.h"
#include "Library/INamedItem.h"
#include "TestSupport/WindowTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QRect>
#include <QStringList>

namespace PanelTests {

// The widget with that automation id under `root`, as a T (some controls carry no Q_OBJECT, so the
// class is checked with dynamic_cast). Throws, naming the id, when there is none of that class.
template <class T>
T& Widget(QWidget& root, const QString& automationId) {
    QWidget* found = TestSupport::FindByAutomationId(automationId, &root);
    if (!found) TestSupport::Require<QWidget>(root, automationId);  // throws with the ids present
    T* typed = dynamic_cast<T*>(found);
    if (!typed) throw std::runtime_error("The widget \"" + automationId.toStdString() + "\" is of another class");
    return *typed;
}

// The names a drop-down lists, in its order.
template <class TDropdown>
QStringList ListedNames(const TDropdown& dropdown) {
    QStringList names;
    const QVariantList items =
        [&] {
            if constexpr (std::is_same_v<TDropdown, Lumo::Controls::Core::SearchableDropdown>) return dropdown.ShownItems();
            else return dropdown.ItemsSource();
        }();
    for (const auto& item : items) {
        const auto named = Lumo::Controls::Core::DropdownItems::Named(item);
        names << (named ? QString::fromStdString(named->Name()) : QString());
    }
    return names;
}

inline QString NameOf(const QVariant& item) {
    const auto named = Lumo::Controls::Core::DropdownItems::Named(item);
    return named ? QString::fromStdString(named->Name()) : QString();
}

// Opens the drop-down with a click and clicks the row that shows `name`. False when there is none.
template <class TDropdown>
bool ChooseByPointer(TDropdown& dropdown, const QString& name) {
    using namespace TestSupport;
    Click(*dropdown.ComboBoxPart());
    ProcessEvents();
    if (!dropdown.IsDropDownOpen()) return false;
    auto* list = dropdown.PopupPart()->List();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (list->model()->index(row, 0).data().toString() != name) continue;
        list->scrollTo(list->model()->index(row, 0));
        Click(*list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
        ProcessEvents();
        return true;
    }
    dropdown.PopupPart()->Close();
    ProcessEvents();
    return false;
}

// The widget's rectangle in `ancestor`'s coordinates.
inline QRect RectIn(const QWidget& widget, const QWidget& ancestor) {
    return QRect(widget.mapTo(&ancestor, QPoint(0, 0)), widget.size());
}

// Selects all of a picker's text box and types `text` (digits fill the mask), then presses `commit`.
inline void TypeIntoBox(QLineEdit& box, const QString& text, Qt::Key commit = Qt::Key_Return) {
    using namespace TestSupport;
    Click(box);
    ProcessEvents();
    box.selectAll();
    if (text.isEmpty())
        PressKey(box, Qt::Key_Delete);
    else
        TypeText(box, text);
    PressKey(box, commit);
    ProcessEvents();
}

} // namespace PanelTests
