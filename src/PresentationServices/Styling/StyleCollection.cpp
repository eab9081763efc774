/*
 * Turns an ordered tree of style rules and nested collections into style-sheet text, and answers
 * resource lookups over the same tree. Rendering goes front to back and depth first, resolving
 * references through the theme manager and converting the results with StyleValueText. Lookup goes
 * back to front, so that the later item prevails in both: by its place in the sheet, or by being
 * asked first.
 */
#include "PresentationServices/Styling/StyleCollection.h"

#include "Common/Exceptions.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QColor>
#include <QMargins>

namespace Lumo::PresentationServices {

const PropertyDescriptorPtr& Setter::ValueProperty() {
    static const auto descriptor = MakeProperty<Setter>(
        "Value",
        [](const Setter& setter) {
            // The variant carries text or reference under its own type, so a value read here can
            // be written back through the setter below.
            return std::visit([](const auto& value) { return QVariant::fromValue(value); }, setter.Value);
        },
        [](Setter& setter, const QVariant& value) {
            // The reference is matched by exact type before the text conversion is tried. A number
            // 12 is stored as the text "12", and an invalid value as empty text.
            if (value.metaType() == QMetaType::fromType<DynamicResource>()) {
                setter.Value = value.value<DynamicResource>();
            } else if (!value.isValid() || value.canConvert<QString>()) {
                setter.Value = value.toString();
            } else {
                throw InvalidCastException(std::string("Unable to cast a value of type '") + value.metaType().name() +
                                           "' to a style setter's value");
            }
        });
    return descriptor;
}

QString Selectors::WithClass(const QString& type, const QString& styleClass) {
    return QStringLiteral("%1[classes~=\"%2\"]").arg(type, styleClass);
}

StyleCollection::StyleCollection(QString name) : m_name(std::move(name)) {}

// Calling this is enough to make HasResources true, even if nothing is then put into the
// dictionary.
ResourceDictionary& StyleCollection::Resources() {
    if (!m_resources) m_resources = std::make_shared<ResourceDictionary>();
    return *m_resources;
}

void StyleCollection::Add(StyleRule rule) {
    if (rule.Selector.trimmed().isEmpty()) throw ArgumentException("A style rule needs a selector.", "rule");
    m_items.emplace_back(std::move(rule));
}

void StyleCollection::Add(std::shared_ptr<StyleCollection> nested) {
    if (!nested) throw ArgumentNullException("A nested style collection must not be null.", "nested");
    m_items.emplace_back(std::move(nested));
}

std::optional<QVariant> StyleCollection::TryGetResource(const QString& key, ThemeVariant variant) const {
    if (m_resources) {
        if (auto found = m_resources->TryGetResource(key, variant)) return found;
    }
    // Rules hold no resources and are skipped. Each nested collection searches its own whole
    // subtree before an earlier sibling is asked.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (auto nested = std::get_if<std::shared_ptr<StyleCollection>>(&*it)) {
            if (auto found = (*nested)->TryGetResource(key, variant)) return found;
        }
    }
    return std::nullopt;
}

// The type decides the form, and a type not handled here throws; the key serves the colour
// conversion and the error message. A number 12 with suffix "px" gives "12px"; colours and margins
// ignore the suffix.
QString StyleValueText(const ThemeManager& theme, const QVariant& value, const QString& key, const QString& suffix) {
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QColor>() || value.canConvert<std::shared_ptr<const ThemeBrush>>()) {
        const QColor c = theme.ColorOf(value, key);
        return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    }
    if (type == QMetaType::fromType<QMargins>()) {
        const QMargins m = value.value<QMargins>();
        // Style sheets list the top first while QMargins starts at the left, so QMargins(1, 2, 3,
        // 4) becomes "2px 3px 4px 1px".
        return QStringLiteral("%1px %2px %3px %4px").arg(m.top()).arg(m.right()).arg(m.bottom()).arg(m.left());
    }
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<int>()) {
        return QString::number(value.toDouble()) + suffix;
    }
    if (type == QMetaType::fromType<QString>()) return value.toString() + suffix;
    throw InvalidOperationException("The resource '" + key.toStdString() +
                                    "' cannot be written into a style sheet.");
}

void StyleCollection::RenderInto(const ThemeManager& theme, QString& out) const {
    if (!m_name.isEmpty()) out += QStringLiteral("/* %1 */\n").arg(m_name);
    for (const Item& item : m_items) {
        // Nested text goes in at the item's own position, which keeps the order that decides
        // between equally specific rules.
        if (auto nested = std::get_if<std::shared_ptr<StyleCollection>>(&item)) {
            (*nested)->RenderInto(theme, out);
            continue;
        }
        const StyleRule& rule = std::get<StyleRule>(item);
        out += rule.Selector;
        out += QStringLiteral(" {\n");
        for (const Setter& setter : rule.Setters) {
            QString text;
            if (auto literal = std::get_if<QString>(&setter.Value)) {
                text = *literal;
            } else {
                const auto& ref = std::get<DynamicResource>(setter.Value);
                QVariant value = theme.FindResource(ref.Key);
                // Any opacity other than 1.0 requires the resource to be a colour or brush. An
                // alpha of 204 (0.8) with opacity 0.5 becomes 0.4, written as 102.
                if (ref.Opacity != 1.0) {
                    QColor c = theme.ColorOf(value, ref.Key);
                    c.setAlphaF(c.alphaF() * ref.Opacity);
                    value = c;
                }
                text = StyleValueText(theme, value, ref.Key, ref.Suffix);
            }
            // Both arguments are filled in one pass, so a "%1" inside the value text would stay as
            // written.
            out += QStringLiteral("    %1: %2;\n").arg(setter.Property, text);
        }
        out += QStringLiteral("}\n");
    }
}

// The text is built in a local string, so when a lookup throws, the caller gets the exception and
// no partial sheet.
QString StyleCollection::Render(const ThemeManager& theme) const {
    QString out;
    RenderInto(theme, out);
    return out;
}

} // namespace Lumo::PresentationServices
