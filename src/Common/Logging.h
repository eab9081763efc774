#pragma once
// A small logging abstraction: categories, levels and message templates with named placeholders
// ("Chart file {FilePath} could not be opened") filled by position.
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Lumo::Logging {

enum class LogLevel { Trace = 0, Debug = 1, Information = 2, Warning = 3, Error = 4, Critical = 5, None = 6 };

// Fills the placeholders of a template by position: the first "{...}" takes the first argument, and
// so on. "{{" and "}}" stand for literal braces. A placeholder without an argument stays as written.
std::string FormatTemplate(std::string_view messageTemplate, const std::vector<std::string>& args);

// How a log argument is written into the message.
inline std::string ToLogText(const std::string& v) { return v; }
inline std::string ToLogText(std::string_view v) { return std::string(v); }
inline std::string ToLogText(const char* v) { return v ? std::string(v) : std::string("(null)"); }
inline std::string ToLogText(const QString& v) { return v.toStdString(); }
inline std::string ToLogText(bool v) { return v ? "True" : "False"; }
std::string ToLogText(double v);
template <class T>
    requires std::is_integral_v<T>
std::string ToLogText(T v) { return std::to_string(v); }
template <class T>
    requires std::is_enum_v<T>
std::string ToLogText(T v) { return std::to_string(static_cast<std::int64_t>(v)); }
template <class T>
    requires requires(const T& t) { { t.ToString() } -> std::convertible_to<std::string>; }
std::string ToLogText(const T& v) { return v.ToString(); }

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual bool IsEnabled(LogLevel level) const = 0;
    // Writes one entry. `message` is the template already filled in.
    virtual void Write(LogLevel level, std::string_view messageTemplate, std::string_view message,
                       std::exception_ptr exception) = 0;

    template <class... A>
    void Log(LogLevel level, std::exception_ptr exception, std::string_view tmpl, const A&... args) {
        if (!IsEnabled(level)) return;
        Write(level, tmpl, FormatTemplate(tmpl, {ToLogText(args)...}), std::move(exception));
    }
    template <class... A> void LogTrace(std::string_view t, const A&... a) { Log(LogLevel::Trace, nullptr, t, a...); }
    template <class... A> void LogDebug(std::string_view t, const A&... a) { Log(LogLevel::Debug, nullptr, t, a...); }
    template <class... A> void LogInformation(std::string_view t, const A&... a) { Log(LogLevel::Information, nullptr, t, a...); }
    template <class... A> void LogWarning(std::string_view t, const A&... a) { Log(LogLevel::Warning, nullptr, t, a...); }
    template <class... A> void LogWarning(std::exception_ptr e, std::string_view t, const A&... a) { Log(LogLevel::Warning, std::move(e), t, a...); }
    template <class... A> void LogError(std::string_view t, const A&... a) { Log(LogLevel::Error, nullptr, t, a...); }
    template <class... A> void LogError(std::exception_ptr e, std::string_view t, const A&... a) { Log(LogLevel::Error, std::move(e), t, a...); }
    template <class... A> void LogCritical(std::exception_ptr e, std::string_view t, const A&... a) { Log(LogLevel::Critical, std::move(e), t, a...); }
};

// Makes the logger of one category (by convention the full type name, "Lumo.ChartEngine.ChartCalculator").
class ILoggerProvider {
public:
    virtual ~ILoggerProvider() = default;
    virtual std::shared_ptr<ILogger> CreateLogger(const std::string& category) = 0;
};

class ILoggerFactory {
public:
    virtual ~ILoggerFactory() = default;
    virtual std::shared_ptr<ILogger> CreateLogger(const std::string& category) = 0;
};

// A logger that drops everything.
class NullLogger final : public ILogger {
public:
    static std::shared_ptr<ILogger> Instance();
    bool IsEnabled(LogLevel) const override { return false; }
    void Write(LogLevel, std::string_view, std::string_view, std::exception_ptr) override {}
};

class NullLoggerFactory final : public ILoggerFactory {
public:
    static std::shared_ptr<ILoggerFactory> Instance();
    std::shared_ptr<ILogger> CreateLogger(const std::string&) override { return NullLogger::Instance(); }
};

// Hands each category's entries at or above the minimum level to every registered provider.
class LoggerFactory final : public ILoggerFactory {
public:
    explicit LoggerFactory(LogLevel minimumLevel = LogLevel::Information) : m_minimumLevel(minimumLevel) {}
    void AddProvider(std::shared_ptr<ILoggerProvider> provider);
    std::shared_ptr<ILogger> CreateLogger(const std::string& category) override;
    LogLevel MinimumLevel() const { return m_minimumLevel; }

private:
    LogLevel m_minimumLevel;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<ILoggerProvider>> m_providers;
};

// The three-letter code of a level in log lines: TRC, DBG, INF, WRN, ERR, CRT.
std::string_view LevelCode(LogLevel level);

} // namespace Lumo::Logging
