/*
 * Builds the JsonException texts for the enum readers, for example "The value 7 is not a valid
 * ZodiacSystem."
 */
#include "Library/EnumTable.h"

namespace Lumo::Library::Enums::Detail {

// Fractions and numbers outside the 32-bit range end here too, so kind may be "number".
void ThrowNotAnInteger(std::string_view kind, std::string_view typeName) {
    throw JsonException("Expected an integer for " + std::string(typeName) + ", found " + std::string(kind) + ".");
}

void ThrowUnknownValue(std::int64_t raw, std::string_view typeName) {
    throw JsonException("The value " + std::to_string(raw) + " is not a valid " + std::string(typeName) + ".");
}

void ThrowUnknownName(std::string_view name, std::string_view typeName) {
    throw JsonException("The text \"" + std::string(name) + "\" is not a member of " + std::string(typeName) + ".");
}

} // namespace Lumo::Library::Enums::Detail
