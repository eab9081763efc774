#pragma once
// Vector geometries looked up by resource key. Each entry holds path markup and is parsed the first
// time its key is looked up; that one parsed geometry is then shared by every later lookup.
#include <QPainterPath>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Lumo::PresentationServices {

// A parsed geometry. Immutable once built, so one object is shared by every caller.
using Geometry = std::shared_ptr<const QPainterPath>;

class GeometryDictionary {
public:
    GeometryDictionary() = default;
    GeometryDictionary(const GeometryDictionary&) = delete;
    GeometryDictionary& operator=(const GeometryDictionary&) = delete;

    // Adds a deferred entry. Throws ArgumentException when the key is empty or already present:
    // entries are added, never replaced. The markup is not read until the key is looked up.
    void Add(std::string key, std::string markup);

    bool Contains(std::string_view key) const;
    std::size_t Count() const;
    // The keys in the order they were added.
    std::vector<std::string> Keys() const;
    // The markup stored under a key, or an empty view when the key is absent.
    std::string_view Markup(std::string_view key) const;
    // Whether the entry under the key has been parsed yet.
    bool IsBuilt(std::string_view key) const;

    // The geometry under the key, parsed on first lookup; nullptr when the key is absent.
    // Throws FormatException (naming the key and the position) when the entry's markup is malformed;
    // a malformed entry stays unbuilt.
    Geometry TryGet(std::string_view key) const;
    // As TryGet, but an absent key throws KeyNotFoundException.
    Geometry Get(std::string_view key) const;

private:
    struct Entry {
        std::string key;
        std::string markup;
        mutable Geometry geometry;
    };
    const Entry* Find(std::string_view key) const;

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<std::string, const Entry*> m_index;
};

// An ordered chain of dictionaries searched front to back, so that a window's own resources answer
// before the application's.
class GeometryScope {
public:
    GeometryScope() = default;
    explicit GeometryScope(std::vector<std::shared_ptr<const GeometryDictionary>> dictionaries)
        : m_dictionaries(std::move(dictionaries)) {}

    // A scope that searches `own` first and then everything `outer` searches.
    static GeometryScope Nested(std::shared_ptr<const GeometryDictionary> own, const GeometryScope& outer);

    // The geometry from the first dictionary that holds the key; nullptr when none does.
    Geometry TryFind(std::string_view key) const;
    // As TryFind, but an absent key throws KeyNotFoundException.
    Geometry Find(std::string_view key) const;

private:
    std::vector<std::shared_ptr<const GeometryDictionary>> m_dictionaries;
};

} // namespace Lumo::PresentationServices
