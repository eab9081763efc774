/*
 * Fills a Dropdown from a view model through three bindings that share one list of wrapped items.
 * The items binding refills that list and passes it to the control as a QVariantList. The
 * selection binding searches the same list on the way to the control and unwraps the picked entry
 * on the way back, while the text binding only converts a string. Because a selection can be found
 * only among the wrapped items, the items binding is made before the selection binding.
 */
#pragma once
// Binds a Dropdown to a view model's enumeration choice: the item list (one-way), the selected item
// (two-way) and the face text (one-way), made in that order. The view model offers `EnumItem<T>`
// values; the drop-down lists named items, so each offered item is wrapped in a named choice and the
// selection is matched by value both ways.
#include "Common/Logging.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/DropdownItems.h"
#include "Library/EnumItem.h"
#include "Library/INamedItem.h"
#include "PresentationServices/Binding/Binding.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts {

// Adapts one offered item to INamedItem so the drop-down can show it. It holds its own copy of the
// item, so it does not depend on the vector that the item came from.
template <class T>
class EnumChoice final : public Library::Interfaces::INamedItem {
public:
    explicit EnumChoice(Library::Enums::EnumItem<T> item) : m_item(std::move(item)) {}
    std::string Name() const override { return m_item.Name(); }
    const Library::Enums::EnumItem<T>& Item() const { return m_item; }

private:
    Library::Enums::EnumItem<T> m_item;
};

// Returns the bindings made, in order (items, selection, text); each is a child of the drop-down.
template <class T>
std::vector<PresentationServices::Binding*> BindEnumDropdown(Core::Dropdown* dropdown, const QVariant& source,
                                                              const PropertyDescriptorPtr& items,
                                                              const PropertyDescriptorPtr& selected,
                                                              const PropertyDescriptorPtr& name,
                                                              const std::shared_ptr<Logging::ILogger>& logger) {
    using PresentationServices::Binding;
    using PresentationServices::BindingMode;
    using PresentationServices::BindingTarget;
    using Item = Library::Enums::EnumItem<T>;
    using Choice = EnumChoice<T>;
    // Held by shared pointer because the lambdas below keep using the list after this function has
    // returned; the items setter writes it and choiceOf reads it.
    auto choices = std::make_shared<std::vector<std::shared_ptr<const Choice>>>();

    // Returns the wrapper already in the list whose value equals the source's, so two different
    // EnumItem objects with equal values select the same entry. A source without an item, or with
    // a value that is not in the list, gives an empty QVariant.
    auto choiceOf = [choices](const QVariant& value) -> QVariant {
        const Item* item = Boxing::ObjectOf<Item>(value);
        if (!item) return {};
        for (const auto& choice : *choices)
            if (choice->Item().Value() == item->Value())
                return Core::DropdownItems::FromNamed(std::static_pointer_cast<const Library::Interfaces::INamedItem>(choice));
        return {};
    };

    PresentationServices::BindingOptions itemsOptions;
    itemsOptions.Logger = logger;
    std::vector<Binding*> made;
    made.push_back(Binding::Bind(
        BindingTarget::Custom(dropdown,
                              [dropdown, choices](const QVariant& value) {
                                  // Cleared before the type check, so a source value that is not a
                                  // vector of items leaves both the shared list and the drop-down
                                  // empty instead of keeping old entries.
                                  choices->clear();
                                  QVariantList list;
                                  if (value.canConvert<std::vector<Item>>()) {
                                      for (const Item& item : value.value<std::vector<Item>>()) {
                                          auto choice = std::make_shared<const Choice>(item);
                                          choices->push_back(choice);
                                          list << Core::DropdownItems::FromNamed(
                                              std::static_pointer_cast<const Library::Interfaces::INamedItem>(choice));
                                      }
                                  }
                                  dropdown->SetItemsSource(std::move(list));
                              }),
        source, {items}, itemsOptions));

    PresentationServices::BindingOptions selection;
    selection.Mode = BindingMode::TwoWay;
    selection.Logger = logger;
    selection.ToTarget = choiceOf;
    selection.ToSource = [](const QVariant& value) -> QVariant {
        const auto named = Core::DropdownItems::Named(value);
        // The cast gives null for no selection as well as for an entry of another type, and both
        // go back as an empty QVariant. Otherwise the result is a pointer into the choice, not a
        // copy, and is valid only while that choice lives.
        const auto* choice = dynamic_cast<const Choice*>(named.get());
        return choice ? QVariant::fromValue(&choice->Item()) : QVariant();
    };
    made.push_back(Binding::Bind(
        BindingTarget::Custom(
            dropdown, [dropdown](const QVariant& value) { dropdown->SetSelectedItem(value); },
            [dropdown] { return dropdown->SelectedItem(); },
            [dropdown](QObject* context, std::function<void()> changed) {
                return QObject::connect(dropdown, &Core::Dropdown::SelectedItemChanged, context,
                                        [changed = std::move(changed)](const QVariant&) { changed(); });
            }),
        source, {selected}, selection));

    PresentationServices::BindingOptions text;
    text.Logger = logger;
    // A value that is not a std::string becomes an empty string, so the face text is cleared.
    text.ToTarget = [](const QVariant& value) -> QVariant {
        return value.canConvert<std::string>() ? QVariant(QString::fromStdString(value.value<std::string>())) : QVariant(QString());
    };
    made.push_back(Binding::Bind(
        BindingTarget::Custom(dropdown, [dropdown](const QVariant& value) { dropdown->SetText(value.toString()); }),
        source, {name}, text));
    return made;
}

} // namespace Lumo::Controls::Charts
