#pragma once
// The JSON serializer options of preset files: the indentation and, per preset type, the contract
// that writes one preset as a JSON object (members in their declared order) and reads it back.
#include "Common/Exceptions.h"
#include "Common/Json.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Lumo::AppServices::Core {

template <class T>
struct PresetJsonContract {
    // One preset as a JSON object, members in their declared order.
    std::function<Json::ordered_json(const T& preset)> Write;
    // One preset from a JSON object. A value of the wrong kind is a JsonException.
    std::function<std::shared_ptr<T>(const Json::json& object)> Read;
};

class PresetSerializerOptions {
public:
    // `indent` < 0 writes compactly, otherwise with that many spaces per level.
    explicit PresetSerializerOptions(int indent) : m_indent(indent) {}

    int Indent() const { return m_indent; }

    template <class T>
    PresetSerializerOptions& AddContract(PresetJsonContract<T> contract) {
        m_contracts[std::type_index(typeid(T))] = std::move(contract);
        return *this;
    }

    // The contract of T, or null when these options do not carry one.
    template <class T>
    const PresetJsonContract<T>* FindContract() const {
        auto it = m_contracts.find(std::type_index(typeid(T)));
        return it == m_contracts.end() ? nullptr : std::any_cast<PresetJsonContract<T>>(&it->second);
    }

    // A list of presets as a JSON document: an array with one object per preset; a null entry
    // stays null.
    template <class T>
    std::string WriteList(const std::vector<std::shared_ptr<T>>& presets) const {
        const auto& contract = Require<T>();
        Json::ordered_json array = Json::ordered_json::array();
        for (const auto& p : presets) array.push_back(p ? contract.Write(*p) : Json::ordered_json(nullptr));
        return Json::Write(array, m_indent);
    }

    // Reads a document written by WriteList: none for the literal null; a null element reads as a
    // null entry. Anything but an array of objects and nulls is a JsonException.
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> ReadList(std::string_view text) const {
        const auto& contract = Require<T>();
        auto document = Json::Parse(text);
        if (document.is_null()) return std::nullopt;
        if (!document.is_array())
            throw JsonException("A preset file must hold an array, not a " + Json::KindName(document) + ".");
        std::vector<std::shared_ptr<T>> presets;
        for (const auto& element : document) {
            if (element.is_null()) presets.push_back(nullptr);
            else if (element.is_object()) presets.push_back(contract.Read(element));
            else throw JsonException("A preset must be an object, not a " + Json::KindName(element) + ".");
        }
        return presets;
    }

    // The content text of a preset: its compact JSON object without the member "IsDefault".
    template <class T>
    std::string ContentOf(const T& preset) const {
        auto object = Require<T>().Write(preset);
        object.erase("IsDefault");
        return object.dump();
    }

    template <class T>
    const PresetJsonContract<T>& Require() const {
        auto* contract = FindContract<T>();
        if (!contract)
            throw InvalidOperationException(std::string("The serializer options provide no JSON contract for the presets of type '") +
                                            typeid(T).name() + "'.");
        return *contract;
    }

private:
    int m_indent;
    std::unordered_map<std::type_index, std::any> m_contracts;
};

} // namespace Lumo::AppServices::Core
