/*
 * Covers the path of a log entry from template to stored message: placeholders are filled by
 * position, values are turned into text, and the factory filters by level before a provider's
 * logger records anything. The formatting cases are table-driven, while the level test uses a
 * recording logger to look at what came out at the end.
 */
#include "Common/Logging.h"
#include "TestSupport/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Lumo::Logging;

struct TemplateCase {
    const char* tmpl;
    std::vector<std::string> args;
    const char* expected;
};

class FormatTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(FormatTemplateTest, FillsPlaceholdersByPosition) {
    const auto& c = GetParam();
    EXPECT_EQ(FormatTemplate(c.tmpl, c.args), c.expected) << "template: " << c.tmpl;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTemplateTest,
    ::testing::Values(
        TemplateCase{"Chart file {FilePath} could not be opened", {"/a/b.orrivel"}, "Chart file /a/b.orrivel could not be opened"},
        TemplateCase{"{A} then {B}", {"1", "2"}, "1 then 2"},
        // Names do not matter, only order: the same name twice takes two arguments.
        TemplateCase{"{X}{X}", {"a", "b"}, "ab"},
        TemplateCase{"missing {One} and {Two}", {"x"}, "missing x and {Two}"},
        TemplateCase{"braces {{literal}} {V}", {"v"}, "braces {literal} v"},
        TemplateCase{"unclosed {Name", {"v"}, "unclosed {Name"},
        TemplateCase{"", {}, ""}));

TEST(LogTextTest, WritesValuesInvariantly) {
    EXPECT_EQ(ToLogText(0.1), "0.1");
    EXPECT_EQ(ToLogText(-2.5), "-2.5");
    EXPECT_EQ(ToLogText(true), "True");
    EXPECT_EQ(ToLogText(42), "42");
    // The text must come out as UTF-8, whatever the encoding QString uses inside.
    EXPECT_EQ(ToLogText(QString("é")), "é");
}

TEST(LoggerFactoryTest, DropsEntriesBelowTheMinimumLevel) {
    class Provider : public ILoggerProvider {
    public:
        std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
        // Hands out the same logger for each category, so the test can read through the provider
        // what was written through the factory.
        std::shared_ptr<ILogger> CreateLogger(const std::string&) override { return logger; }
    };
    auto provider = std::make_shared<Provider>();
    LoggerFactory factory(LogLevel::Warning);
    factory.AddProvider(provider);
    auto logger = factory.CreateLogger("Cat");
    logger->LogInformation("info {X}", 1);
    logger->LogWarning("warn {X}", 2);
    // The exception is a separate argument and fills no placeholder: {X} takes 3.
    logger->LogError(std::make_exception_ptr(std::runtime_error("boom")), "error {X}", 3);
    auto entries = provider->logger->Entries();
    // The information entry is below Warning and must be gone, which puts the warning at index 0.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Message, "warn 2");
    EXPECT_EQ(entries[1].Message, "error 3");
    EXPECT_TRUE(entries[1].Exception);
}
