#pragma once
// Shared pieces of the settings document tests: a data folder in a temporary directory, file
// helpers, and a change counter.
#include "Common/Event.h"
#include "Infrastructure/AppDataService.h"

#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TestPaths.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace SettingsTests {

class DataFolderTest : public ::testing::Test {
protected:
    TestSupport::TempDir base;
    Lumo::Infrastructure::AppDataService appData{"Orrivel", "LumoData", base.Path()};
    std::filesystem::path folder = base / "Orrivel";
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();

    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(folder);
        TestSupport::WriteFile(folder / name, text);
    }
    std::string Read(const std::string& name) const { return TestSupport::ReadFile(folder / name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }
    nlohmann::ordered_json ReadJson(const std::string& name) const { return nlohmann::ordered_json::parse(Read(name)); }
};

// Counts the raises of a change event while it lives.
class ChangeCounter {
public:
    explicit ChangeCounter(Lumo::Event<>& changed) : m_subscription(changed, [this] { ++m_count; }) {}
    int Count() const { return m_count; }

private:
    int m_count = 0;
    Lumo::EventSubscription<> m_subscription;
};

// Whether every line break of the text is a carriage return and line feed.
inline bool AllLinesEndWithCrLf(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    return text.find('\n') != std::string::npos;
}

inline std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

} // namespace SettingsTests
