/*
 * A record's text is made in three steps: an Of overload turns a member into a string,
 * Writer::Field appends it under its name, and Done closes the brace. The SceneEq helpers serve
 * the records' operator== in the same member-by-member way.
 */
#pragma once
// Field texts and equality helpers of the scene records' text forms ("Name { Field = value, ... }").
#include "Controls.Charts/Entities/ChartEntity.h"
#include "Controls.Charts/Layout/ChartBrush.h"
#include "Controls.Charts/Layout/ShapedText.h"
#include "PresentationServices/Theming/GeometryResource.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts::Layout {

using EntityPtr = std::shared_ptr<const ChartEntity>;
using PresentationServices::Geometry;

// Lists held by the scene are shared and immutable and compare by identity of the list object.
template <class T>
using SceneList = std::shared_ptr<const std::vector<T>>;

// Each call makes a new list object, so two calls with equal items give unequal lists. An empty
// vector gives a non-null list, which differs from a null one.
template <class T>
SceneList<T> MakeSceneList(std::vector<T> items) {
    return std::make_shared<const std::vector<T>>(std::move(items));
}

namespace SceneText {

std::string Of(double value);
std::string Of(bool value);
std::string Of(const QPointF& value);
std::string Of(const QSizeF& value);
std::string Of(const QRectF& value);
std::string Of(const QTransform& value);
std::string Of(const BrushPtr& value);
std::string Of(const PenPtr& value);
std::string Of(const TextPtr& value);
std::string Of(const Geometry& value);
std::string Of(const EntityPtr& value);
// Pass a std::string, not a literal: a const char* would convert to bool first and pick the flag
// overload.
std::string Of(const std::string& value);
// Overloads for Qt types must be declared above this template, or its inner call will not find
// them.
template <class T>
std::string Of(const std::optional<T>& value) {
    return value ? Of(*value) : std::string();
}
template <class T>
std::string Of(const SceneList<T>& value, const char* itemName) {
    return value ? std::string("List<") + itemName + ">" : std::string();
}

// Builds "Name { A = a, B = b }".
class Writer {
public:
    explicit Writer(const char* name) : m_text(name) { m_text += " { "; }
    // The value goes in unescaped. The returned reference is to this writer, so a chain begun on a
    // temporary must end in Done within the same statement.
    Writer& Field(const char* name, const std::string& value) {
        if (!m_first) m_text += ", ";
        m_first = false;
        m_text += name;
        m_text += " = ";
        m_text += value;
        return *this;
    }
    // Leaves m_text unclosed, so calling it again gives the same text.
    std::string Done() { return m_text + " }"; }

private:
    std::string m_text;
    bool m_first = true;
};

} // namespace SceneText

namespace SceneEq {

bool Numbers(double a, double b) noexcept;
bool Points(const QPointF& a, const QPointF& b) noexcept;
bool Rects(const QRectF& a, const QRectF& b) noexcept;
bool Entities(const EntityPtr& a, const EntityPtr& b) noexcept;
template <class T>
bool Optionals(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace SceneEq

} // namespace Lumo::Controls::Charts::Layout
