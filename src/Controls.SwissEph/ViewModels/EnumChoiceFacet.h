#pragma once
// The view-model side of a drop-down that edits one enumeration setting of a technique. The facet
// does not own the value: it reads and writes it through its owner's functions, so the owner keeps
// the setting in its own fields and may refuse or adjust a choice.
#include "Common/Exceptions.h"
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Library/EnumExtensions.h"
#include "Library/EnumItem.h"
#include "Library/EnumItems.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Lumo::Controls::SwissEph::ViewModels {

template <Library::Enums::TabledEnum TEnum>
class EnumChoiceFacet final : public ObservableObject {
public:
    using Item = Library::Enums::EnumItem<TEnum>;

    // `offered` limits the choices (distinct values, in first-occurrence order); without it every
    // member is offered, in the order of the members' values. A current value that is not offered is
    // replaced by the first offered one, written back without calling `changed`.
    EnumChoiceFacet(std::function<TEnum()> read, std::function<void(TEnum)> write,
                    std::function<void()> changed = nullptr, std::optional<std::vector<TEnum>> offered = std::nullopt)
        : m_read(std::move(read)), m_write(std::move(write)), m_changed(std::move(changed)) {
        if (!m_read) throw ArgumentNullException("Value cannot be null.", "read");
        if (!m_write) throw ArgumentNullException("Value cannot be null.", "write");
        BuildItems(offered);
        SeedSelection();
    }

    const std::vector<Item>& Items() const noexcept { return m_items; }

    TEnum Value() const { return m_read(); }

    void SetValue(TEnum value) {
        const TEnum old = m_read();
        if (value == old) return;
        m_write(value);
        const TEnum stored = m_read();
        m_selected = FindItem(stored);
        m_name = Library::Enums::EnumExtensions::GetDescription(stored);
        // Raised even when the owner refused the value, so a drop-down shows the stored value again.
        PropertyChanged().Raise("Value");
        PropertyChanged().Raise("Name");
        PropertyChanged().Raise("SelectedItem");
        if (stored != old && m_changed) m_changed();
    }

    // The item of the current value, or null when the value is not offered. Points into Items().
    const Item* SelectedItem() const noexcept { return m_selected; }

    // Choosing null does nothing: a drop-down clears its selection on its own while it rebuilds.
    void SetSelectedItem(const Item* item) {
        if (item) SetValue(item->Value());
    }

    const std::string& Name() const noexcept { return m_name; }

    // Re-reads the owner's value after the owner changed it behind the facet's back. A value that is
    // not offered stays as it is and leaves no item selected.
    void Refresh() {
        const TEnum value = m_read();
        SetName(Library::Enums::EnumExtensions::GetDescription(value));
        SetSelected(FindItem(value));
        PropertyChanged().Raise("Value");
    }

    const Item* FindItem(TEnum value) const noexcept {
        for (const auto& item : m_items)
            if (item.Value() == value) return &item;
        return nullptr;
    }

    // Binding descriptors: one set per enumeration, shared by every view that binds that choice.
    // Items gives the item list (a pointer to it); SelectedItem an item of it or nothing (a write of
    // nothing is ignored, as SetSelectedItem says); Name the display name of the current value.
    static const PropertyDescriptorPtr& ItemsProperty() {
        static const auto descriptor =
            MakeProperty<EnumChoiceFacet>("Items", [](const EnumChoiceFacet& facet) { return &facet.Items(); });
        return descriptor;
    }
    static const PropertyDescriptorPtr& SelectedItemProperty() {
        static const auto descriptor = MakeProperty<EnumChoiceFacet>("SelectedItem", &EnumChoiceFacet::SelectedItem,
                                                                     &EnumChoiceFacet::SetSelectedItem);
        return descriptor;
    }
    static const PropertyDescriptorPtr& NameProperty() {
        static const auto descriptor = MakeProperty<EnumChoiceFacet>(
            "Name", [](const EnumChoiceFacet& facet) { return QString::fromStdString(facet.Name()); });
        return descriptor;
    }

private:
    void BuildItems(const std::optional<std::vector<TEnum>>& offered) {
        if (!offered) {
            m_items = Library::Enums::EnumItems::GetItems<TEnum>();
            return;
        }
        for (TEnum value : *offered)
            if (!FindItem(value)) m_items.emplace_back(value);
        if (m_items.empty())
            throw ArgumentException("A " + std::string(Library::Enums::EnumExtensions::TypeName<TEnum>()) +
                                        " setting must offer at least one value; a dropdown with no items cannot "
                                        "present a choice.",
                                    "offered");
    }

    void SeedSelection() {
        TEnum value = m_read();
        if (!FindItem(value) && !m_items.empty()) {
            value = m_items.front().Value();
            m_write(value);
        }
        SetName(Library::Enums::EnumExtensions::GetDescription(value));
        SetSelected(FindItem(value));
    }

    void SetName(std::string name) {
        if (name == m_name) return;
        PropertyChanging().Raise("Name");
        m_name = std::move(name);
        PropertyChanged().Raise("Name");
    }

    void SetSelected(const Item* item) {
        if (item == m_selected) return;
        PropertyChanging().Raise("SelectedItem");
        m_selected = item;
        PropertyChanged().Raise("SelectedItem");
    }

    std::function<TEnum()> m_read;
    std::function<void(TEnum)> m_write;
    std::function<void()> m_changed;
    std::vector<Item> m_items;
    const Item* m_selected = nullptr;
    std::string m_name;
};

} // namespace Lumo::Controls::SwissEph::ViewModels
