/*
 * Stores path markup by key and turns it into a shared geometry when a lookup first needs it. A
 * list keeps the order of adding and an index finds entries by key; one mutex guards both, and the
 * parsing as well. A scope chains several dictionaries and takes the answer of the first that has
 * the key.
 */
#include "PresentationServices/GeometryDictionary.h"

#include "Common/Exceptions.h"
#include "PresentationServices/PathGeometry.h"

namespace Lumo::PresentationServices {

void GeometryDictionary::Add(std::string key, std::string markup) {
    if (key.empty()) throw ArgumentException("A geometry resource needs a non-empty key.", "key");
    std::lock_guard lock(m_mutex);
    if (m_index.contains(key))
        throw ArgumentException("A geometry resource with the key '" + key + "' has already been added.", "key");
    // Each entry has its own allocation, so the pointers in the index stay valid when the list
    // grows.
    auto entry = std::make_unique<Entry>(Entry{key, std::move(markup), nullptr});
    m_index.emplace(std::move(key), entry.get());
    m_entries.push_back(std::move(entry));
}

// The caller must already hold the mutex; it is not recursive, so locking again here would
// deadlock.
const GeometryDictionary::Entry* GeometryDictionary::Find(std::string_view key) const {
    const auto it = m_index.find(std::string(key));
    return it == m_index.end() ? nullptr : it->second;
}

bool GeometryDictionary::Contains(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return Find(key) != nullptr;
}

std::size_t GeometryDictionary::Count() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::vector<std::string> GeometryDictionary::Keys() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    for (const auto& entry : m_entries) keys.push_back(entry->key);
    return keys;
}

std::string_view GeometryDictionary::Markup(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const Entry* entry = Find(key);
    // The view outlives the lock because entries are never removed or changed, but it must not
    // outlive the dictionary.
    return entry ? std::string_view(entry->markup) : std::string_view();
}

bool GeometryDictionary::IsBuilt(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const Entry* entry = Find(key);
    // Empty markup counts as built once looked up, since its geometry is an empty path and not a
    // null pointer.
    return entry && entry->geometry;
}

Geometry GeometryDictionary::TryGet(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const Entry* entry = Find(key);
    if (!entry) return nullptr;
    if (!entry->geometry) {
        try {
            // Assigned only after parsing succeeds, so a malformed entry is parsed again, and
            // throws again, on the next lookup.
            entry->geometry = std::make_shared<const QPainterPath>(ParsePathGeometry(entry->markup));
        } catch (const FormatException& error) {
            throw FormatException("The geometry resource '" + entry->key + "' cannot be built. " + error.Message(),
                                  std::current_exception());
        }
    }
    return entry->geometry;
}

Geometry GeometryDictionary::Get(std::string_view key) const {
    Geometry geometry = TryGet(key);
    if (!geometry) throw KeyNotFoundException("No geometry resource has the key '" + std::string(key) + "'.");
    return geometry;
}

GeometryScope GeometryScope::Nested(std::shared_ptr<const GeometryDictionary> own, const GeometryScope& outer) {
    std::vector<std::shared_ptr<const GeometryDictionary>> chain;
    chain.reserve(outer.m_dictionaries.size() + 1);
    // Copies the outer chain as it is now. A null dictionary may be passed, since the search skips
    // it.
    chain.push_back(std::move(own));
    chain.insert(chain.end(), outer.m_dictionaries.begin(), outer.m_dictionaries.end());
    return GeometryScope(std::move(chain));
}

Geometry GeometryScope::TryFind(std::string_view key) const {
    // The first dictionary with the key decides: if its markup is malformed the exception leaves
    // here, and later dictionaries are not tried.
    for (const auto& dictionary : m_dictionaries)
        if (dictionary && dictionary->Contains(key)) return dictionary->TryGet(key);
    return nullptr;
}

Geometry GeometryScope::Find(std::string_view key) const {
    Geometry geometry = TryFind(key);
    if (!geometry) throw KeyNotFoundException("No geometry resource has the key '" + std::string(key) + "'.");
    return geometry;
}

} // namespace Lumo::PresentationServices
