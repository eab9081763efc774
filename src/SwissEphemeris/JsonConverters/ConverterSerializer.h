#pragma once
// The library's conversion hooks for a type that has a converter (a class with static Read and
// Write): `template <> struct nlohmann::adl_serializer<T> : ConverterSerializer<T, TJson> {};`.
// Reading from another JSON flavour (ordered_json) goes through nlohmann::json, which the
// converters read.
#include "Common/Json.h"

#include <memory>
#include <type_traits>

namespace Lumo::SwissEphemeris::JsonConverters::Detail {

template <class Converter, class BasicJson>
auto ReadThrough(const BasicJson& j) {
    if constexpr (std::is_same_v<BasicJson, nlohmann::json>)
        return Converter::Read(j);
    else
        return Converter::Read(nlohmann::json(j));
}

template <class T, class Converter>
struct ConverterSerializer {
    template <class BasicJson> static void to_json(BasicJson& j, const T& value) {
        j = BasicJson(Converter::Write(value));
    }
    template <class BasicJson> static T from_json(const BasicJson& j) { return ReadThrough<Converter>(j); }
};

// For a shared object: a null pointer is written as null; reading null fails in the converter.
template <class T, class Converter>
struct SharedConverterSerializer {
    template <class BasicJson> static void to_json(BasicJson& j, const std::shared_ptr<T>& value) {
        if (!value)
            j = nullptr;
        else
            j = BasicJson(Converter::Write(*value));
    }
    template <class BasicJson> static std::shared_ptr<T> from_json(const BasicJson& j) {
        return ReadThrough<Converter>(j);
    }
};

} // namespace Lumo::SwissEphemeris::JsonConverters::Detail
