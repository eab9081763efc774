#pragma once
// The application's resources and its theme variant (Light or Dark). Palette keys are answered from
// the dictionary of the variant in force, so switching the variant changes the answer of every
// palette lookup at once; VariantChanged then lets every consumer (the application style sheet, the
// chart wheel, custom painting) refresh.
//
// Lookups by key search, in order: the resource scopes of an element and its ancestors (a window or a
// library can attach a dictionary of its own to a widget), then the application resources (their own
// entries, the current variant's dictionary, their merged dictionaries), then the resources of the
// application style collections, the most recently added first.
#include "PresentationServices/Theming/GeometryResource.h"
#include "PresentationServices/Theming/ResourceDictionary.h"
#include "PresentationServices/Theming/ThemeBrush.h"
#include "PresentationServices/Theming/ThemeVariant.h"

#include <QColor>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace Lumo::PresentationServices {

class StyleCollection;

class ThemeManager : public QObject {
    Q_OBJECT
public:
    explicit ThemeManager(ThemeVariant initial = ThemeVariant::Dark, QObject* parent = nullptr);
    ~ThemeManager() override;

    // The application's theme: the most recently created theme manager that still exists, or null.
    // Windows that are not handed one (dialogs, themed window icons) find the palette through it.
    static ThemeManager* Current();

    ThemeVariant Variant() const { return m_variant; }
    bool IsDark() const { return m_variant == ThemeVariant::Dark; }
    // Switches the variant; emits VariantChanged only when it actually changes.
    void SetVariant(ThemeVariant variant);

    ResourceDictionary& ApplicationResources() { return *m_resources; }
    const ResourceDictionary& ApplicationResources() const { return *m_resources; }

    // The application-wide style list, in order; a later collection wins over an earlier one.
    void AddApplicationStyles(std::shared_ptr<StyleCollection> styles);
    const std::vector<std::shared_ptr<StyleCollection>>& ApplicationStyles() const { return m_styles; }

    // Application scope.
    std::optional<QVariant> TryFindResource(const QString& key) const;
    // The element's own scope and its ancestors' first, then the application scope.
    std::optional<QVariant> TryFindResource(const QWidget* element, const QString& key) const;
    // As TryFindResource, but a missing key is a KeyNotFoundException.
    QVariant FindResource(const QString& key) const;
    QVariant FindResource(const QWidget* element, const QString& key) const;

    // The colour of a palette key in the variant in force. Also accepts a key whose resource is a
    // ThemeBrush (answered with its colour key's colour). A missing key is a KeyNotFoundException,
    // a resource that is not a colour an InvalidOperationException.
    QColor Color(const QString& key) const;
    QColor Color(const QWidget* element, const QString& key) const;
    // The colour of a resource value already looked up (QColor or ThemeBrush).
    QColor ColorOf(const QVariant& value, const QString& keyForMessages) const;

    // The geometry under a key, found like any other resource (an element's scopes first). A missing
    // key is a KeyNotFoundException, a resource that is not a geometry an InvalidOperationException.
    // Each geometry is parsed on its first lookup; later lookups return the same object.
    Geometry FindGeometry(const QString& key) const;
    Geometry FindGeometry(const QWidget* element, const QString& key) const;

    // Attaches a resource dictionary to a widget (a window's or a panel's own resources); null removes it.
    static void SetResourceScope(QWidget* element, std::shared_ptr<ResourceDictionary> dictionary);
    static std::shared_ptr<ResourceDictionary> ResourceScope(const QWidget* element);

signals:
    void VariantChanged(Lumo::PresentationServices::ThemeVariant variant);

private:
    ThemeVariant m_variant;
    std::shared_ptr<ResourceDictionary> m_resources;
    std::vector<std::shared_ptr<StyleCollection>> m_styles;
};

} // namespace Lumo::PresentationServices
