/*
 * Lets tests run against real JSON on disk while stating preset lists as short text. Cats turns a
 * text such as "A@1* B@2" into presets, the storage serializes them through the contract built by
 * CatOptions, and Names turns what was read back into the same notation for comparison. Items do
 * not appear in that notation, so a test that cares about them has to look at the presets
 * themselves. Loading and re-reading share one private Read, which also sets the flag reported as
 * degraded.
 */
#pragma once
// A categorized preset with a JSON contract, and a storage that keeps it in a real file, for the
// tests of the storage wrappers.
#include "AppServices.Core/Interfaces/IPresetFileStorage.h"
#include "AppServices.Core/Interfaces/IPresetStorage.h"
#include "AppServices.Core/PresetBase.h"
#include "AppServices.Core/PresetSerializerOptions.h"
#include "Common/Exceptions.h"
#include "Common/Json.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"
#include "TestSupport/TempDir.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace PresetTests {

class CatPreset final : public Lumo::AppServices::Core::PresetBase,
                        public Lumo::Controls::Contracts::Interfaces::ICategorizedPreset {
public:
    // The base constructor receives just the name, so the default flag is set in the body through
    // the ordinary setter.
    CatPreset(std::string name, std::vector<int> items, std::int32_t category, bool isDefault = false)
        : PresetBase(std::move(name)), Items(std::move(items)), m_category(category) {
        SetIsDefault(isDefault);
    }
    std::int32_t CategoryId() const override { return m_category; }
    std::vector<int> Items;

private:
    std::int32_t m_category;
};

using CatPtr = std::shared_ptr<CatPreset>;
using CatList = std::vector<CatPtr>;

// Builds a fresh options object on each call, so a test can hand it over or extend it without
// affecting another storage.
inline Lumo::AppServices::Core::PresetSerializerOptions CatOptions() {
    using Lumo::Json::json;
    using Lumo::Json::ordered_json;
    Lumo::AppServices::Core::PresetSerializerOptions options(2);
    options.AddContract<CatPreset>({
        [](const CatPreset& p) {
            // ordered_json keeps insertion order, so the keys are written as Items, Category,
            // Name, IsDefault. The storage tests compare exact text that starts with Items;
            // reordering these lines breaks them.
            ordered_json o;
            o["Items"] = p.Items;
            o["Category"] = p.CategoryId();
            o["Name"] = p.Name();
            o["IsDefault"] = p.IsDefault();
            return o;
        },
        [](const json& o) {
            std::vector<int> items;
            // Each key may be missing: an empty object yields a preset with no items, category 0,
            // an empty name and no default flag.
            if (auto* i = Lumo::Json::Find(o, "Items"))
                for (const auto& v : *i) items.push_back(Lumo::Json::ReadInt32(v, "Items"));
            auto* c = Lumo::Json::Find(o, "Category");
            auto* n = Lumo::Json::Find(o, "Name");
            auto p = std::make_shared<CatPreset>(n ? Lumo::Json::ReadString(*n, "Name") : "", items,
                                                 c ? Lumo::Json::ReadInt32(*c, "Category") : 0);
            if (auto* d = Lumo::Json::Find(o, "IsDefault")) p->SetIsDefault(Lumo::Json::ReadBool(*d, "IsDefault"));
            return p;
        }});
    return options;
}

// "Name@category*" entries separated by spaces, as in the manager tests (items left empty).
inline std::string Names(const CatList& presets) {
    std::string text;
    for (const auto& p : presets) {
        // Null entries are skipped, and the separator depends on the text so far instead of the
        // index, so a gap leaves no double space.
        if (!p) continue;
        if (!text.empty()) text += ' ';
        text += p->Name() + '@' + std::to_string(p->CategoryId()) + (p->IsDefault() ? "*" : "");
    }
    return text;
}

// Reverses Names. Names in the text cannot hold spaces or "@", and each entry needs its category:
// "A@1*" loses the star, then splits at position 1 into name "A" and category 1.
inline CatList Cats(const std::string& text) {
    CatList list;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        // Stream extraction never yields an empty token, so back() has a character to look at.
        bool isDefault = token.back() == '*';
        if (isDefault) token.pop_back();
        auto at = token.find('@');
        list.push_back(std::make_shared<CatPreset>(token.substr(0, at), std::vector<int>{},
                                                   std::stoi(token.substr(at + 1)), isDefault));
    }
    return list;
}

// Reads and writes the presets as a JSON file; an unreadable file loads as empty and is flagged.
class FileStorage final : public Lumo::AppServices::Core::Interfaces::IPresetStorage<CatPreset>,
                          public Lumo::AppServices::Core::Interfaces::IPresetFileStorage {
public:
    explicit FileStorage(std::filesystem::path path) : m_path(std::move(path)) {}
    int SaveCount = 0;
    // Runs before the write when set. If it throws, the file and SaveCount stay as they were and
    // the awaiting caller receives the exception.
    std::function<void()> FailSave;

    std::string FilePath() const override { return m_path.string(); }
    // Describes the latest read of either kind, since LoadAsync and ReadCurrentAsync both go
    // through Read.
    bool LastLoadDegraded() const override { return m_degraded; }
    std::string ContentOf(const CatPreset& p) const override { return m_options.ContentOf(p); }

    QCoro::Task<CatList> LoadAsync() override { co_return Read().value_or(CatList{}); }
    // Keeps "nothing readable" (nullopt) apart from a stored empty list, a difference that
    // LoadAsync folds into an empty list.
    QCoro::Task<std::optional<CatList>> ReadCurrentAsync() override { co_return Read(); }
    QCoro::Task<void> SaveAsync(CatList presets) override {
        if (FailSave) FailSave();
        TestSupport::WriteFile(m_path, m_options.WriteList(presets));
        ++SaveCount;
        co_return;
    }

private:
    std::optional<CatList> Read() {
        // Cleared first, so a good read after a damaged one takes the flag back. A missing or
        // empty file returns nullopt with the flag still false; only a failure to parse or convert
        // the text raises it.
        m_degraded = false;
        if (!std::filesystem::exists(m_path)) return std::nullopt;
        auto text = TestSupport::ReadFile(m_path);
        if (text.empty()) return std::nullopt;
        try {
            return m_options.ReadList<CatPreset>(text);
        } catch (const std::exception&) {
            m_degraded = true;
            return std::nullopt;
        }
    }

    std::filesystem::path m_path;
    Lumo::AppServices::Core::PresetSerializerOptions m_options = CatOptions();
    bool m_degraded = false;
};

} // namespace PresetTests
