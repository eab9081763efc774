#pragma once
// The chart wheel's vector glyphs: a sign's geometry by its index, a body's by its body number.
// Geometries are 100 x 100 unit outlines, only ever filled; the same geometry object is handed out
// on every lookup. UI thread only.
#include "PresentationServices/Theming/GeometryResource.h"
#include "PresentationServices/Theming/ResourceDictionary.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace Lumo::Controls::Charts {

using PresentationServices::Geometry;

// The catalogue behind ChartGlyphs: key tables, the glyph dictionary (built on the first load) and
// the lookup caches. Tests build their own instance to watch the dictionary being built.
class ChartGlyphCatalog {
public:
    using DictionaryFactory = std::function<std::unique_ptr<const PresentationServices::ResourceDictionary>()>;

    explicit ChartGlyphCatalog(DictionaryFactory createDictionary);

    // Yes, with the geometry, when the body number has a glyph; no otherwise (not an error).
    bool TryGetBody(int bodyNumber, Geometry& geometry);
    // The glyph of sign 0 (Aries) to 11 (Pisces); ArgumentOutOfRangeException outside that range.
    Geometry GetSign(int signIndex);
    // The geometry stored under a key of the glyph dictionary, building the dictionary first.
    Geometry Load(std::string_view key);

    bool IsDictionaryBuilt() const { return m_dictionary != nullptr; }

    static const std::array<std::string_view, 12>& SignKeys();
    static const std::map<int, std::string_view>& BodyKeys();

private:
    DictionaryFactory m_createDictionary;
    std::unique_ptr<const PresentationServices::ResourceDictionary> m_dictionary;
    std::map<int, Geometry> m_bodyCache;  // a null entry records a number without a glyph
    std::array<Geometry, 12> m_signCache;
};

class ChartGlyphs {
public:
    ChartGlyphs() = delete;

    // A call from any thread but the UI thread throws InvalidOperationException, cached or not.
    static bool TryGetBody(int bodyNumber, Geometry& geometry);
    static Geometry GetSign(int signIndex);
};

// Throws InvalidOperationException unless the caller runs on the UI (application) thread.
void VerifyUiThreadAccess();

} // namespace Lumo::Controls::Charts
