/*
 * Derives the keys that match presets and group their defaults, and compares names without regard
 * to case. Both key functions test for ICategorizedPreset at run time, so a preset's dynamic type
 * decides its key and scope.
 */
#include "AppServices.Core/PresetNames.h"

#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"

namespace Lumo::AppServices::Core::PresetNames {

using Controls::Contracts::Interfaces::ICategorizedPreset;
using Controls::Contracts::Interfaces::IPreset;

std::string IdentityKey(const IPreset& preset) {
    // The separator keeps category and name apart: category 1 with name "23" and category 12 with
    // name "3" would otherwise both give "123".
    if (auto* categorized = dynamic_cast<const ICategorizedPreset*>(&preset))
        return std::to_string(categorized->CategoryId()) + '\x01' + preset.Name();
    return preset.Name();
}

std::int32_t DefaultScope(const IPreset& preset) {
    if (auto* categorized = dynamic_cast<const ICategorizedPreset*>(&preset)) return categorized->CategoryId();
    return UncategorizedScope;
}

int CompareOrdinalIgnoreCase(const std::string& a, const std::string& b) {
    QString fa = QString::fromStdString(a).toCaseFolded();
    QString fb = QString::fromStdString(b).toCaseFolded();
    // Ordinal: by UTF-16 code units of the folded text.
    return QString::compare(fa, fb, Qt::CaseSensitive);
}

bool EqualsOrdinalIgnoreCase(const std::string& a, const std::string& b) { return CompareOrdinalIgnoreCase(a, b) == 0; }

} // namespace Lumo::AppServices::Core::PresetNames
