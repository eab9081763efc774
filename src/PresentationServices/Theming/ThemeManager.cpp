/*
 * Answers resource lookups by walking from a widget's scopes to the application's dictionary and
 * then its style collections, passing the current variant at each step. The Find and Color
 * functions build on TryFindResource and turn a missing key into an exception. Live managers
 * register themselves in a shared list, from which Current picks the application's theme.
 */
#include "PresentationServices/Theming/ThemeManager.h"

#include "Common/Exceptions.h"
#include "PresentationServices/Styling/StyleCollection.h"

#include <QWidget>

namespace Lumo::PresentationServices {

namespace {
constexpr const char* kScopeProperty = "lumoResourceScope";
// Theme managers in order of creation; the last one is the application's. UI thread only.
std::vector<ThemeManager*>& LiveManagers() {
    static std::vector<ThemeManager*> managers;
    return managers;
}
} // namespace

ThemeManager::ThemeManager(ThemeVariant initial, QObject* parent)
    : QObject(parent), m_variant(initial), m_resources(std::make_shared<ResourceDictionary>()) {
    LiveManagers().push_back(this);
}

// Removes this manager wherever it stands in the list, so destruction order is free: with A then B
// created, destroying B makes A current again.
ThemeManager::~ThemeManager() { std::erase(LiveManagers(), this); }

ThemeManager* ThemeManager::Current() { return LiveManagers().empty() ? nullptr : LiveManagers().back(); }

void ThemeManager::SetVariant(ThemeVariant variant) {
    if (variant == m_variant) return;
    // The variant is stored before the signal goes out, so that listeners looking up colours in
    // their handlers already get the new ones.
    m_variant = variant;
    emit VariantChanged(variant);
}

void ThemeManager::AddApplicationStyles(std::shared_ptr<StyleCollection> styles) {
    if (!styles) throw ArgumentNullException("A style collection must not be null.", "styles");
    m_styles.push_back(std::move(styles));
}

std::optional<QVariant> ThemeManager::TryFindResource(const QString& key) const {
    if (auto found = m_resources->TryGetResource(key, m_variant)) return found;
    for (auto it = m_styles.rbegin(); it != m_styles.rend(); ++it) {
        if (auto found = (*it)->TryGetResource(key, m_variant)) return found;
    }
    return std::nullopt;
}

std::optional<QVariant> ThemeManager::TryFindResource(const QWidget* element, const QString& key) const {
    // parentWidget() also leads from a dialog to the window that owns it, so a dialog sees the
    // scopes of its parent window.
    for (const QWidget* w = element; w; w = w->parentWidget()) {
        if (auto scope = ResourceScope(w)) {
            if (auto found = scope->TryGetResource(key, m_variant)) return found;
        }
    }
    return TryFindResource(key);
}

QVariant ThemeManager::FindResource(const QString& key) const {
    if (auto found = TryFindResource(key)) return *found;
    throw KeyNotFoundException("The resource '" + key.toStdString() + "' was not found.");
}

QVariant ThemeManager::FindResource(const QWidget* element, const QString& key) const {
    if (auto found = TryFindResource(element, key)) return *found;
    throw KeyNotFoundException("The resource '" + key.toStdString() + "' was not found.");
}

QColor ThemeManager::ColorOf(const QVariant& value, const QString& keyForMessages) const {
    // Compared by exact type, since QVariant can also convert a string to a QColor and a text
    // resource would then pass as a colour.
    if (value.metaType() == QMetaType::fromType<QColor>()) return value.value<QColor>();
    if (value.canConvert<std::shared_ptr<const ThemeBrush>>()) {
        auto brush = value.value<std::shared_ptr<const ThemeBrush>>();
        // The brush's key is looked up in application scope, even when the brush itself came from
        // an element's scope.
        if (brush) return Color(brush->ColorKey);
    }
    throw InvalidOperationException("The resource '" + keyForMessages.toStdString() + "' is not a colour.");
}

QColor ThemeManager::Color(const QString& key) const { return ColorOf(FindResource(key), key); }

QColor ThemeManager::Color(const QWidget* element, const QString& key) const {
    return ColorOf(FindResource(element, key), key);
}

Geometry ThemeManager::FindGeometry(const QString& key) const { return GeometryOf(FindResource(key), key); }

Geometry ThemeManager::FindGeometry(const QWidget* element, const QString& key) const {
    return GeometryOf(FindResource(element, key), key);
}

void ThemeManager::SetResourceScope(QWidget* element, std::shared_ptr<ResourceDictionary> dictionary) {
    if (!element) throw ArgumentNullException("The element must not be null.", "element");
    // The widget's dynamic property shares ownership of the dictionary and so keeps it alive;
    // setting an invalid QVariant removes the property.
    if (dictionary) element->setProperty(kScopeProperty, QVariant::fromValue(std::move(dictionary)));
    else element->setProperty(kScopeProperty, QVariant());
}

std::shared_ptr<ResourceDictionary> ThemeManager::ResourceScope(const QWidget* element) {
    if (!element) return nullptr;
    QVariant v = element->property(kScopeProperty);
    if (!v.isValid()) return nullptr;
    return v.value<std::shared_ptr<ResourceDictionary>>();
}

} // namespace Lumo::PresentationServices
