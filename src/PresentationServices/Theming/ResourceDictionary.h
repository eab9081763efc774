#pragma once
// A keyed store of resources: colours, numbers, thicknesses (QMargins), brushes bound to a colour key,
// geometries, or any other value a QVariant can carry. Values are either stored at once or built by
// a factory on their first lookup and kept, so the same object is returned by every later lookup in
// this dictionary. Each dictionary may carry one dictionary per theme variant (searched after its
// own entries) and merged dictionaries (searched last, the most recently merged first).
//
// UI thread only: deferred values are built during lookups without locking.
#include "PresentationServices/Theming/ThemeVariant.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Lumo::PresentationServices {

class ResourceDictionary {
public:
    using Factory = std::function<QVariant()>;

    ResourceDictionary() = default;
    ResourceDictionary(const ResourceDictionary&) = delete;
    ResourceDictionary& operator=(const ResourceDictionary&) = delete;

    // Adds a value. A key that this dictionary already holds is refused with an ArgumentException;
    // an empty key is refused too.
    void Add(const QString& key, QVariant value);
    // Adds a value that is built by the factory on its first lookup and kept afterwards.
    void AddDeferred(const QString& key, Factory factory);

    // Whether this dictionary itself holds the key (theme and merged dictionaries not searched).
    bool ContainsKey(const QString& key) const;
    // Whether the value of a deferred entry has been built yet; false for unknown keys.
    bool IsBuilt(const QString& key) const;
    // This dictionary's own keys in the order they were added.
    const QStringList& Keys() const { return m_order; }
    int Count() const { return static_cast<int>(m_order.size()); }

    // Looks the key up in this dictionary, then in its dictionary for the given variant, then in its
    // merged dictionaries, the most recently merged first.
    std::optional<QVariant> TryGetResource(const QString& key, ThemeVariant variant) const;

    void AddMergedDictionary(std::shared_ptr<ResourceDictionary> dictionary);
    const std::vector<std::shared_ptr<ResourceDictionary>>& MergedDictionaries() const { return m_merged; }

    // Sets (or replaces) the dictionary that answers for one theme variant.
    void SetThemeDictionary(ThemeVariant variant, std::shared_ptr<ResourceDictionary> dictionary);
    std::shared_ptr<ResourceDictionary> ThemeDictionary(ThemeVariant variant) const;

private:
    struct Entry {
        std::optional<QVariant> value;
        Factory factory;
    };
    Entry& Insert(const QString& key);

    mutable std::map<QString, Entry> m_entries;
    QStringList m_order;
    std::vector<std::shared_ptr<ResourceDictionary>> m_merged;
    std::shared_ptr<ResourceDictionary> m_light;
    std::shared_ptr<ResourceDictionary> m_dark;
};

} // namespace Lumo::PresentationServices

Q_DECLARE_METATYPE(std::shared_ptr<Lumo::PresentationServices::ResourceDictionary>)
