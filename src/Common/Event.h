#pragma once
// A multicast event for classes that are not QObjects. Raising calls every subscriber in
// subscription order; a subscriber that throws is logged and the others still run.
#include "Common/Exceptions.h"
#include "Common/Logging.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Lumo {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(const Args&...)>;
    using Token = std::uint64_t;

    explicit Event(std::shared_ptr<Logging::ILogger> logger = nullptr) : m_logger(std::move(logger)) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void SetLogger(std::shared_ptr<Logging::ILogger> logger) {
        std::lock_guard lock(m_mutex);
        m_logger = std::move(logger);
    }

    Token Subscribe(Handler handler) {
        std::lock_guard lock(m_mutex);
        Token token = ++m_lastToken;
        m_handlers.emplace_back(token, std::make_shared<Handler>(std::move(handler)));
        return token;
    }

    // Removes a subscription; unknown tokens are ignored.
    void Unsubscribe(Token token) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_handlers, [token](const auto& h) { return h.first == token; });
    }

    std::size_t SubscriberCount() const {
        std::lock_guard lock(m_mutex);
        return m_handlers.size();
    }

    void Raise(const Args&... args) const {
        std::vector<std::shared_ptr<Handler>> handlers;
        std::shared_ptr<Logging::ILogger> logger;
        {
            std::lock_guard lock(m_mutex);
            handlers.reserve(m_handlers.size());
            for (auto& h : m_handlers) handlers.push_back(h.second);
            logger = m_logger;
        }
        for (auto& handler : handlers) {
            try {
                (*handler)(args...);
            } catch (...) {
                if (logger) logger->LogError(std::current_exception(), "An event subscriber failed");
            }
        }
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<Logging::ILogger> m_logger;
    Token m_lastToken = 0;
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> m_handlers;
};

// Unsubscribes when it leaves scope (or is reset), so a disposed subscriber is never called.
template <class... Args>
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : m_event(&event), m_token(event.Subscribe(std::move(handler))) {}
    EventSubscription(EventSubscription&& other) noexcept
        : m_event(std::exchange(other.m_event, nullptr)), m_token(other.m_token) {}
    EventSubscription& operator=(EventSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            m_event = std::exchange(other.m_event, nullptr);
            m_token = other.m_token;
        }
        return *this;
    }
    ~EventSubscription() { Reset(); }
    void Reset() {
        if (m_event) m_event->Unsubscribe(m_token);
        m_event = nullptr;
    }

private:
    Event<Args...>* m_event = nullptr;
    typename Event<Args...>::Token m_token = 0;
};

} // namespace Lumo
