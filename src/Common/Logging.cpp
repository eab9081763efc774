/*
 * Fills message templates, turns numbers into text and spreads log entries over several loggers.
 * LoggerFactory asks each registered provider for a logger of the category and wraps the results
 * in one FanOutLogger, which applies the common minimum level and then each logger's own. That
 * list is fixed at creation, so a provider added later reaches only loggers created after it.
 */
#include "Common/Logging.h"

#include <cmath>
#include <cstdio>

namespace Lumo::Logging {

// Names inside the braces are not looked at; only their order counts. "{A} of {B}" with the single
// argument "3" gives "3 of {B}".
std::string FormatTemplate(std::string_view tmpl, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(tmpl.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        char c = tmpl[i];
        if (c == '{') {
            // Tested before the placeholder case, or "{{x}}" would use up an argument; instead it
            // comes out as "{x}". The extra step skips the second brace.
            if (i + 1 < tmpl.size() && tmpl[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            auto close = tmpl.find('}', i + 1);
            // Without a closing brace the rest of the template is copied as it stands.
            if (close == std::string_view::npos) {
                out.append(tmpl.substr(i));
                break;
            }
            if (next < args.size()) {
                out += args[next];
            } else {
                out.append(tmpl.substr(i, close - i + 1));
            }
            ++next;
            i = close;
        } else if (c == '}' && i + 1 < tmpl.size() && tmpl[i + 1] == '}') {
            out += '}';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ToLogText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Seventeen significant digits are enough for any finite double to read back unchanged, so
    // this text serves as the fallback.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    // Prefer the shortest text that reads back to the same value.
    for (int precision = 1; precision <= 17; ++precision) {
        char shortBuf[64];
        std::snprintf(shortBuf, sizeof shortBuf, "%.*g", precision, v);
        // For 0.25 one digit gives "0.2", which reads back differently; two digits give "0.25",
        // which is returned.
        if (std::strtod(shortBuf, nullptr) == v) return shortBuf;
    }
    return buf;
}

std::shared_ptr<ILogger> NullLogger::Instance() {
    static auto instance = std::make_shared<NullLogger>();
    return instance;
}

std::shared_ptr<ILoggerFactory> NullLoggerFactory::Instance() {
    static auto instance = std::make_shared<NullLoggerFactory>();
    return instance;
}

namespace {
class FanOutLogger final : public ILogger {
public:
    FanOutLogger(LogLevel minimum, std::vector<std::shared_ptr<ILogger>> loggers)
        : m_minimum(minimum), m_loggers(std::move(loggers)) {}
    bool IsEnabled(LogLevel level) const override {
        // None is the highest level and would pass the comparison with the minimum, so it is
        // excluded by name.
        if (level < m_minimum || level == LogLevel::None) return false;
        // One willing logger is enough, so ILogger::Log skips filling the template only when no
        // logger wants the entry.
        for (auto& l : m_loggers)
            if (l->IsEnabled(level)) return true;
        return false;
    }
    void Write(LogLevel level, std::string_view tmpl, std::string_view message, std::exception_ptr e) override {
        if (level < m_minimum || level == LogLevel::None) return;
        for (auto& l : m_loggers) {
            // Asked again for each logger, because IsEnabled above may have been true on account
            // of another one.
            if (!l->IsEnabled(level)) continue;
            try {
                l->Write(level, tmpl, message, e);
            } catch (...) {
                // A broken sink must never take its caller down.
            }
        }
    }

private:
    LogLevel m_minimum;
    std::vector<std::shared_ptr<ILogger>> m_loggers;
};
} // namespace

void LoggerFactory::AddProvider(std::shared_ptr<ILoggerProvider> provider) {
    std::lock_guard lock(m_mutex);
    m_providers.push_back(std::move(provider));
}

std::shared_ptr<ILogger> LoggerFactory::CreateLogger(const std::string& category) {
    std::vector<std::shared_ptr<ILogger>> loggers;
    {
        // The providers' CreateLogger runs while the mutex is held. It must not call back into
        // this factory, as std::mutex is not recursive.
        std::lock_guard lock(m_mutex);
        for (auto& p : m_providers) loggers.push_back(p->CreateLogger(category));
    }
    return std::make_shared<FanOutLogger>(m_minimumLevel, std::move(loggers));
}

std::string_view LevelCode(LogLevel level) {
    switch (level) {
    case LogLevel::Trace: return "TRC";
    case LogLevel::Debug: return "DBG";
    case LogLevel::Information: return "INF";
    case LogLevel::Warning: return "WRN";
    case LogLevel::Error: return "ERR";
    case LogLevel::Critical: return "CRT";
    case LogLevel::None: break;
    }
    // Reached for None and for values outside the enumeration.
    return "???";
}

} // namespace Lumo::Logging
