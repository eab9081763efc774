#pragma once
// Identity, default scope and name ordering of presets.
#include "Controls.Contracts/Interfaces/IPreset.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Lumo::AppServices::Core::PresetNames {

// The default scope shared by all uncategorized presets.
inline constexpr std::int32_t UncategorizedScope = std::numeric_limits<std::int32_t>::min();

// Two presets are the same preset for merging and for default bookkeeping when their identity keys
// are equal: the category in decimal digits, U+0001 and the name for a categorized preset; the name
// alone for any other.
std::string IdentityKey(const Controls::Contracts::Interfaces::IPreset& preset);

// The category of a categorized preset, else UncategorizedScope. Each scope has at most one default.
std::int32_t DefaultScope(const Controls::Contracts::Interfaces::IPreset& preset);

// Ordinal comparison of the case-folded names.
int CompareOrdinalIgnoreCase(const std::string& a, const std::string& b);
bool EqualsOrdinalIgnoreCase(const std::string& a, const std::string& b);

// Orders presets by name with the current locale's collation, keeping the relative order of equal
// names.
template <class T>
void StableSortByName(std::vector<std::shared_ptr<T>>& presets) {
    QCollator collator;
    std::vector<std::pair<QString, std::shared_ptr<T>>> keyed;
    keyed.reserve(presets.size());
    for (auto& preset : presets) keyed.emplace_back(QString::fromStdString(preset->Name()), std::move(preset));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    presets.clear();
    for (auto& entry : keyed) presets.push_back(std::move(entry.second));
}

// Orders presets by name, ordinal and ignoring case.
template <class T>
void SortByNameOrdinalIgnoreCase(std::vector<std::shared_ptr<T>>& presets) {
    std::stable_sort(presets.begin(), presets.end(), [](const auto& a, const auto& b) {
        return CompareOrdinalIgnoreCase(a->Name(), b->Name()) < 0;
    });
}

} // namespace Lumo::AppServices::Core::PresetNames
