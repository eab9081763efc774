#pragma once
// Style rules and collections of them, rendered into one Qt style sheet.
//
// A rule is a Qt style-sheet selector with setters. A setter's value is either literal text or a
// dynamic reference to a resource key, resolved each time the sheet is rendered, so a rendering after
// a theme-variant switch picks up the other palette. A collection holds its own resources and an
// ordered list of rules and nested collections (a style file, or a sheet that includes files); later
// items win over earlier ones where Qt's selector specificity is equal.
//
// Selector conventions: a style class is the dynamic property "classes" (a QStringList), matched by
// [classes~="name"] (see Selectors::WithClass). A type that must match exactly, not its subclasses,
// is written with a leading dot (".QFrame"), since QLabel and other widgets derive from QFrame.
#include "Common/PropertyDescriptor.h"
#include "PresentationServices/Theming/ResourceDictionary.h"
#include "PresentationServices/Theming/ThemeVariant.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace Lumo::PresentationServices {

class ThemeManager;

// A value looked up again at every rendering of the sheet. A number is written with the suffix
// (such as "px"); a colour or a theme brush as rgba().
struct DynamicResource {
    QString Key;
    QString Suffix;
    // A colour is written with its alpha multiplied by this (an element drawn at partial opacity).
    double Opacity = 1.0;
};

using SetterValue = std::variant<QString, DynamicResource>;

struct Setter {
    QString Property;
    SetterValue Value;

    // The descriptor of Value, the target a dynamic reference is written to: it reads the text or
    // the reference as it is, and takes text, a reference, or any value that converts to text.
    static const PropertyDescriptorPtr& ValueProperty();
};

struct StyleRule {
    QString Selector;
    std::vector<Setter> Setters;
};

namespace Selectors {
// "Type[classes~="name"]"; pass ".QFrame" for an exact type.
QString WithClass(const QString& type, const QString& styleClass);
} // namespace Selectors

class StyleCollection {
public:
    explicit StyleCollection(QString name = {});
    StyleCollection(const StyleCollection&) = delete;
    StyleCollection& operator=(const StyleCollection&) = delete;

    const QString& Name() const { return m_name; }

    // The collection's own resources, created on first use.
    ResourceDictionary& Resources();
    bool HasResources() const { return m_resources != nullptr; }

    void Add(StyleRule rule);
    void Add(std::shared_ptr<StyleCollection> nested);

    using Item = std::variant<StyleRule, std::shared_ptr<StyleCollection>>;
    const std::vector<Item>& Items() const { return m_items; }

    // Own resources first, then those of the nested collections, the last one first.
    std::optional<QVariant> TryGetResource(const QString& key, ThemeVariant variant) const;

    // The style-sheet text of this collection and everything nested in it, with every dynamic
    // reference resolved through the theme manager (so in the variant in force). A reference to a
    // missing key is a KeyNotFoundException: a rule must never be written with a silent hole in it.
    QString Render(const ThemeManager& theme) const;

private:
    void RenderInto(const ThemeManager& theme, QString& out) const;

    QString m_name;
    std::shared_ptr<ResourceDictionary> m_resources;
    std::vector<Item> m_items;
};

// The style-sheet text of a resource value: a colour as rgba(), a number with its suffix, a thickness
// (QMargins) as "top right bottom left" in pixels, text as it is.
QString StyleValueText(const ThemeManager& theme, const QVariant& value, const QString& key, const QString& suffix);

} // namespace Lumo::PresentationServices
