/*
 * Resolves sign indexes and body numbers to glyph geometries. ChartGlyphs checks the thread and
 * passes each request to one shared catalog. The catalog looks in its cache first, then maps the
 * number to a resource key and loads that key from a dictionary it creates on the first load. The
 * caches and the dictionary have no locks and rely on the UI thread check.
 */
#include "Controls.Charts/ChartGlyphs.h"

#include "Common/Exceptions.h"
#include "Controls.Charts/ChartGlyphResources.h"

#include <QCoreApplication>
#include <QThread>

#include <string>

namespace Lumo::Controls::Charts {

// Throws as well when no application object exists, because there is then no UI thread to compare
// with.
void VerifyUiThreadAccess() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        throw InvalidOperationException("Call from invalid thread: the chart glyphs are used on the UI thread only.");
}

ChartGlyphCatalog::ChartGlyphCatalog(DictionaryFactory createDictionary)
    : m_createDictionary(std::move(createDictionary)) {}

// Position is the sign index, so the order must stay Aries to Pisces: index 4 gives ChartLeoGlyph.
const std::array<std::string_view, 12>& ChartGlyphCatalog::SignKeys() {
    static const std::array<std::string_view, 12> keys = {
        "ChartAriesGlyph",   "ChartTaurusGlyph",  "ChartGeminiGlyph",      "ChartCancerGlyph",
        "ChartLeoGlyph",     "ChartVirgoGlyph",   "ChartLibraGlyph",       "ChartScorpioGlyph",
        "ChartSagittariusGlyph", "ChartCapricornGlyph", "ChartAquariusGlyph", "ChartPiscesGlyph"};
    return keys;
}

// Body numbers have gaps (20, then 40), hence a map rather than an array. Each key must match one
// in the glyph dictionary exactly.
const std::map<int, std::string_view>& ChartGlyphCatalog::BodyKeys() {
    static const std::map<int, std::string_view> keys = {
        {1000, "ChartAscGlyph"},         {1001, "ChartMcGlyph"},
        {1002, "ChartDscGlyph"},         {1003, "ChartIcGlyph"},
        {0, "ChartSunGlyph"},            {1, "ChartMoonGlyph"},
        {2, "ChartMercuryGlyph"},        {3, "ChartVenusGlyph"},
        {14, "ChartEarthGlyph"},         {4, "ChartMarsGlyph"},
        {5, "ChartJupiterGlyph"},        {6, "ChartSaturnGlyph"},
        {7, "ChartUranusGlyph"},         {8, "ChartNeptuneGlyph"},
        {9, "ChartPlutoGlyph"},          {11, "ChartNorthNodeGlyph"},
        {10, "ChartMeanNorthNodeGlyph"}, {13, "ChartLunarApogeeGlyph"},
        {12, "ChartMeanLunarApogeeGlyph"}, {20, "ChartVestaGlyph"},
        {19, "ChartJunoGlyph"},          {17, "ChartCeresGlyph"},
        {18, "ChartPallasGlyph"},        {15, "ChartChironGlyph"},
        {16, "ChartPholusGlyph"},        {55, "ChartTenetGlyph"},
        {40, "ChartCupidoGlyph"},        {41, "ChartHadesGlyph"},
        {42, "ChartZeusGlyph"},          {43, "ChartKronosGlyph"},
        {44, "ChartApollonGlyph"},       {45, "ChartAdmetosGlyph"},
        {46, "ChartVulkanusGlyph"},      {47, "ChartPoseidonGlyph"}};
    return keys;
}

Geometry ChartGlyphCatalog::Load(std::string_view key) {
    if (!m_dictionary) m_dictionary = m_createDictionary();
    return PresentationServices::GetGeometry(*m_dictionary, QString::fromUtf8(key));
}

bool ChartGlyphCatalog::TryGetBody(int bodyNumber, Geometry& geometry) {
    VerifyUiThreadAccess();
    auto cached = m_bodyCache.find(bodyNumber);
    // A number without a key is cached as a null geometry. Body 21, for example, returns false,
    // and the next call finds that entry without searching the keys again.
    if (cached == m_bodyCache.end()) {
        Geometry found;
        const auto& keys = BodyKeys();
        if (const auto key = keys.find(bodyNumber); key != keys.end()) found = Load(key->second);
        cached = m_bodyCache.emplace(bodyNumber, std::move(found)).first;
    }
    geometry = cached->second;
    return geometry != nullptr;
}

Geometry ChartGlyphCatalog::GetSign(int signIndex) {
    VerifyUiThreadAccess();
    // Must precede the cast to size_t below, which would turn -1 into a huge index.
    if (signIndex < 0 || signIndex > 11)
        throw ArgumentOutOfRangeException("Index was outside the bounds of the array: a sign index runs from 0 "
                                          "(Aries) to 11 (Pisces), but was " + std::to_string(signIndex) + ".",
                                          "signIndex");
    Geometry& slot = m_signCache[static_cast<std::size_t>(signIndex)];
    // An empty slot means not loaded yet.
    if (!slot) slot = Load(SignKeys()[static_cast<std::size_t>(signIndex)]);
    return slot;
}

namespace {

ChartGlyphCatalog& Catalog() {
    // Built on first use; the dictionary itself waits until a glyph is loaded.
    static ChartGlyphCatalog catalog(&CreateChartGlyphResources);
    return catalog;
}

} // namespace

bool ChartGlyphs::TryGetBody(int bodyNumber, Geometry& geometry) {
    // Checked before Catalog(), so a call from a wrong thread throws without creating the shared
    // catalog.
    VerifyUiThreadAccess();
    return Catalog().TryGetBody(bodyNumber, geometry);
}

Geometry ChartGlyphs::GetSign(int signIndex) {
    VerifyUiThreadAccess();
    return Catalog().GetSign(signIndex);
}

} // namespace Lumo::Controls::Charts
