/*
 * Keeps each resource as an entry holding either a finished value or the factory that will make
 * it. Both ways of adding go through Insert, which keeps the map and the key order in step.
 * TryGetResource turns a factory into a value on first use and otherwise recurses into the variant
 * and merged dictionaries.
 */
#include "PresentationServices/Theming/ResourceDictionary.h"

#include "Common/Exceptions.h"

namespace Lumo::PresentationServices {

ResourceDictionary::Entry& ResourceDictionary::Insert(const QString& key) {
    if (key.isEmpty()) throw ArgumentException("A resource key must not be empty.", "key");
    // Nothing is appended to m_order until the insertion has succeeded, so a refused key leaves
    // both containers unchanged.
    auto [it, inserted] = m_entries.try_emplace(key);
    if (!inserted) {
        throw ArgumentException("An item with the same key has already been added. Key: " + key.toStdString(),
                                "key");
    }
    m_order.append(key);
    return it->second;
}

void ResourceDictionary::Add(const QString& key, QVariant value) {
    Insert(key).value = std::move(value);
}

void ResourceDictionary::AddDeferred(const QString& key, Factory factory) {
    // Checked before Insert, so that no entry is left with neither a value nor a factory.
    if (!factory) throw ArgumentNullException("A deferred resource needs a factory.", "factory");
    Insert(key).factory = std::move(factory);
}

bool ResourceDictionary::ContainsKey(const QString& key) const { return m_entries.contains(key); }

bool ResourceDictionary::IsBuilt(const QString& key) const {
    auto it = m_entries.find(key);
    return it != m_entries.end() && it->second.value.has_value();
}

std::optional<QVariant> ResourceDictionary::TryGetResource(const QString& key, ThemeVariant variant) const {
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        Entry& entry = it->second;
        if (!entry.value) {
            // If the factory throws, the entry keeps its factory and no value, and the next lookup
            // tries again.
            entry.value = entry.factory();
            entry.factory = nullptr; // built once; the factory's captures are no longer needed
        }
        return entry.value;
    }
    if (auto theme = ThemeDictionary(variant)) {
        if (auto found = theme->TryGetResource(key, variant)) return found;
    }
    // Walks backwards so that the latest merged dictionary wins: with A merged before B and the
    // key in both, B answers.
    for (auto it = m_merged.rbegin(); it != m_merged.rend(); ++it) {
        if (auto found = (*it)->TryGetResource(key, variant)) return found;
    }
    return std::nullopt;
}

void ResourceDictionary::AddMergedDictionary(std::shared_ptr<ResourceDictionary> dictionary) {
    if (!dictionary) throw ArgumentNullException("A merged dictionary must not be null.", "dictionary");
    m_merged.push_back(std::move(dictionary));
}

void ResourceDictionary::SetThemeDictionary(ThemeVariant variant, std::shared_ptr<ResourceDictionary> dictionary) {
    (variant == ThemeVariant::Dark ? m_dark : m_light) = std::move(dictionary);
}

std::shared_ptr<ResourceDictionary> ResourceDictionary::ThemeDictionary(ThemeVariant variant) const {
    return variant == ThemeVariant::Dark ? m_dark : m_light;
}

} // namespace Lumo::PresentationServices
