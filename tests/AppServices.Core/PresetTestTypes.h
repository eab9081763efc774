#pragma once
// Presets and a storage that keeps its "file" in memory, for the manager and command tests.
#include "AppServices.Core/Interfaces/IConfirmationPrompt.h"
#include "AppServices.Core/Interfaces/IPresetSaveErrorNotifier.h"
#include "AppServices.Core/Interfaces/IPresetStorage.h"
#include "AppServices.Core/PresetBase.h"
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace PresetTests {

// An uncategorized preset holding one text value.
class TestPreset : public Lumo::AppServices::Core::PresetBase {
public:
    TestPreset(std::string name, std::string value) : PresetBase(std::move(name)), Value(std::move(value)) {}
    std::string Value;
};

class CategorizedTestPreset final : public TestPreset, public Lumo::Controls::Contracts::Interfaces::ICategorizedPreset {
public:
    CategorizedTestPreset(std::string name, std::int32_t category, std::string value)
        : TestPreset(std::move(name), std::move(value)), m_category(category) {}
    std::int32_t CategoryId() const override { return m_category; }

private:
    std::int32_t m_category;
};

using PresetPtr = std::shared_ptr<TestPreset>;
using PresetList = std::vector<PresetPtr>;

// One stored preset: what the file holds for it.
struct Record {
    std::string Name;
    std::optional<std::int32_t> Category;
    std::string Value;
    bool IsDefault = false;
    bool operator==(const Record&) const = default;
};

inline PresetPtr MakePreset(const Record& r) {
    PresetPtr p = r.Category ? PresetPtr(std::make_shared<CategorizedTestPreset>(r.Name, *r.Category, r.Value))
                             : std::make_shared<TestPreset>(r.Name, r.Value);
    p->SetIsDefault(r.IsDefault);
    return p;
}

inline Record ToRecord(const TestPreset& p) {
    Record r{p.Name(), std::nullopt, p.Value, p.IsDefault()};
    if (auto* c = dynamic_cast<const CategorizedTestPreset*>(&p)) r.Category = c->CategoryId();
    return r;
}

// Compact notation for tables: "Name@category=value*" ('*' marks the default, "@category" is left out
// for an uncategorized preset, "=value" defaults to "v"), entries separated by spaces.
inline std::vector<Record> Parse(const std::string& text) {
    std::vector<Record> records;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        Record r;
        if (token.back() == '*') {
            r.IsDefault = true;
            token.pop_back();
        }
        r.Value = "v";
        if (auto eq = token.find('='); eq != std::string::npos) {
            r.Value = token.substr(eq + 1);
            token.erase(eq);
        }
        if (auto at = token.find('@'); at != std::string::npos) {
            r.Category = std::stoi(token.substr(at + 1));
            token.erase(at);
        }
        r.Name = token;
        records.push_back(r);
    }
    return records;
}

inline std::string Describe(const std::vector<Record>& records) {
    std::string text;
    for (const auto& r : records) {
        if (!text.empty()) text += ' ';
        text += r.Name;
        if (r.Category) text += '@' + std::to_string(*r.Category);
        if (r.Value != "v") text += '=' + r.Value;
        if (r.IsDefault) text += '*';
    }
    return text;
}

template <class List>
std::string Describe(const List& presets) {
    std::vector<Record> records;
    for (const auto& p : presets) records.push_back(ToRecord(*p));
    return Describe(records);
}

// A storage whose file is a list of records. Every read hands out fresh preset objects, as a
// deserializer would.
class FakeStorage final : public Lumo::AppServices::Core::Interfaces::IPresetStorage<TestPreset> {
public:
    std::optional<std::vector<Record>> File = std::vector<Record>{};
    int LoadCount = 0;
    int ReadCount = 0;
    int SaveCount = 0;
    std::function<void()> FailLoad;        // throws to fail the next storage loads
    std::function<void()> FailSave;        // throws to fail saves
    std::function<void()> BeforeRead;      // runs as a read starts (another process writing)
    std::optional<Lumo::TaskCompletionSource<void>> LoadGate;  // when set, loads wait for it
    std::optional<Lumo::TaskCompletionSource<void>> SaveGate;  // when set, writes wait for it
    bool WithGaps = false;  // every read also hands out a null entry (a preset that could not be read)
    bool InSave = false;
    bool Overlapped = false;  // a read or write started while a save was being written

    QCoro::Task<void> SaveAsync(PresetList presets) override {
        if (InSave) Overlapped = true;
        InSave = true;
        if (SaveGate) co_await SaveGate->Task();
        InSave = false;
        if (FailSave) FailSave();
        std::vector<Record> records;
        for (const auto& p : presets)
            if (p) records.push_back(ToRecord(*p));
        File = records;
        ++SaveCount;
    }

    QCoro::Task<PresetList> LoadAsync() override {
        ++LoadCount;
        if (LoadGate) co_await LoadGate->Task();
        if (FailLoad) FailLoad();
        co_return Fresh().value_or(PresetList{});
    }

    QCoro::Task<std::optional<PresetList>> ReadCurrentAsync() override {
        if (InSave) Overlapped = true;
        ++ReadCount;
        if (BeforeRead) BeforeRead();
        co_return Fresh();
    }

    std::string ContentOf(const TestPreset& preset) const override {
        auto r = ToRecord(preset);
        return r.Name + "|" + (r.Category ? std::to_string(*r.Category) : "-") + "|" + r.Value;
    }

private:
    std::optional<PresetList> Fresh() const {
        if (!File) return std::nullopt;
        PresetList list;
        if (WithGaps) list.push_back(nullptr);
        for (const auto& r : *File) list.push_back(MakePreset(r));
        return list;
    }
};

// Answers every question with `Answer`, remembering what was asked.
class FakePrompt final : public Lumo::AppServices::Core::Interfaces::IConfirmationPrompt {
public:
    bool Answer = true;
    std::vector<std::pair<std::string, std::string>> Asked;
    std::function<void()> WhileAsking;
    QCoro::Task<bool> ConfirmAsync(std::string title, std::string message) override {
        Asked.emplace_back(title, message);
        if (WhileAsking) WhileAsking();
        co_return Answer;
    }
};

class FakeNotifier final : public Lumo::AppServices::Core::Interfaces::IPresetSaveErrorNotifier {
public:
    std::vector<std::string> Messages;
    QCoro::Task<void> NotifySaveFailureAsync(std::string message) override {
        Messages.push_back(std::move(message));
        co_return;
    }
};

} // namespace PresetTests
