#pragma once
// The value a context-menu entry passes to its command: a chart point, a text to copy, a jump request,
// or nothing. It holds a copy of any value that can be compared, and compares by that value's own
// equality: two parameters are equal when both are empty, or both hold the same type with equal values.
#include "SwissEphemeris/BodyRecordText.h"

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Lumo::Controls::Charts {

class ChartMenuCommandParameter {
public:
    ChartMenuCommandParameter() noexcept = default;

    // Implicit, so that a menu item is built as { .CommandParameter = point }.
    template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, ChartMenuCommandParameter> &&
             std::equality_comparable<std::remove_cvref_t<T>> && std::copy_constructible<std::remove_cvref_t<T>>)
        ChartMenuCommandParameter(T&& value)
        : m_value(std::make_shared<const Holder<std::remove_cvref_t<T>>>(std::forward<T>(value))) {}

    bool HasValue() const noexcept { return m_value != nullptr; }

    // The held value when it is a T, otherwise nullptr.
    template <class T> const T* TryGet() const noexcept {
        if (!m_value || m_value->Type() != typeid(T)) return nullptr;
        return &static_cast<const Holder<T>*>(m_value.get())->Value;
    }

    // The held value's text form: its ToString() when it has one, a text as it is, a number in its
    // shortest form; empty text when there is no value.
    std::string ToString() const { return m_value ? m_value->Text() : std::string(); }

    // A template on the exact type, so that comparing other values never tries to convert them into a
    // parameter (which would ask again whether they can be compared).
    template <std::same_as<ChartMenuCommandParameter> P> friend bool operator==(const P& a, const P& b) noexcept {
        if (a.m_value == b.m_value) return true;
        if (!a.m_value || !b.m_value) return false;
        return a.m_value->Equals(*b.m_value);
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual const std::type_info& Type() const noexcept = 0;
        virtual bool Equals(const HolderBase& other) const noexcept = 0;
        virtual std::string Text() const = 0;
    };

    template <class T> struct Holder final : HolderBase {
        template <class U> explicit Holder(U&& value) : Value(std::forward<U>(value)) {}
        const std::type_info& Type() const noexcept override { return typeid(T); }
        bool Equals(const HolderBase& other) const noexcept override {
            return other.Type() == typeid(T) && static_cast<const Holder&>(other).Value == Value;
        }
        std::string Text() const override {
            if constexpr (requires {
                              { Value.ToString() } -> std::convertible_to<std::string>;
                          })
                return Value.ToString();
            else if constexpr (std::is_convertible_v<const T&, std::string>)
                return std::string(Value);
            else if constexpr (std::is_floating_point_v<T>)
                return SwissEphemeris::Detail::RecordNumberText(static_cast<double>(Value));
            else if constexpr (std::is_arithmetic_v<T>)
                return std::to_string(Value);
            else
                return typeid(T).name();
        }
        T Value;
    };

    std::shared_ptr<const HolderBase> m_value;
};

} // namespace Lumo::Controls::Charts
