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
    struct State {
        mutable std::mutex mutex;
        std::shared_ptr<Logging::ILogger> logger;
        std::uint64_t lastToken = 0;
        std::vector<std::pair<std::uint64_t, std::shared_ptr<std::function<void(const Args&...)>>>> handlers;
    };

public:
    using Handler = std::function<void(const Args&...)>;
    using Token = std::uint64_t;

    explicit Event(std::shared_ptr<Logging::ILogger> logger = nullptr) : m_state(std::make_shared<State>()) {
        m_state->logger = std::move(logger);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void SetLogger(std::shared_ptr<Logging::ILogger> logger) {
        std::lock_guard lock(m_state->mutex);
        m_state->logger = std::move(logger);
    }

    Token Subscribe(Handler handler) {
        std::lock_guard lock(m_state->mutex);
        Token token = ++m_state->lastToken;
        m_state->handlers.emplace_back(token, std::make_shared<Handler>(std::move(handler)));
        return token;
    }

    // Removes a subscription; unknown tokens are ignored.
    void Unsubscribe(Token token) { Unsubscribe(*m_state, token); }

    std::size_t SubscriberCount() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->handlers.size();
    }

    void Raise(const Args&... args) const {
        std::vector<std::shared_ptr<Handler>> handlers;
        std::shared_ptr<Logging::ILogger> logger;
        {
            std::lock_guard lock(m_state->mutex);
            handlers.reserve(m_state->handlers.size());
            for (auto& h : m_state->handlers) handlers.push_back(h.second);
            logger = m_state->logger;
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
    template <class...>
    friend class EventSubscription;

    static void Unsubscribe(State& state, Token token) {
        std::lock_guard lock(state.mutex);
        std::erase_if(state.handlers, [token](const auto& h) { return h.first == token; });
    }

    // Shared with the subscriptions, so a subscription that outlives the event is harmless.
    std::shared_ptr<State> m_state;
};

// Unsubscribes when it leaves scope (or is reset), so a disposed subscriber is never called. It may
// outlive the event it subscribed to (a row deleted before the view that watched it).
template <class... Args>
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : m_state(event.m_state), m_token(event.Subscribe(std::move(handler))) {}
    EventSubscription(EventSubscription&& other) noexcept
        : m_state(std::move(other.m_state)), m_token(other.m_token) {}
    EventSubscription& operator=(EventSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            m_state = std::move(other.m_state);
            m_token = other.m_token;
        }
        return *this;
    }
    ~EventSubscription() { Reset(); }
    void Reset() {
        if (auto state = m_state.lock()) Event<Args...>::Unsubscribe(*state, m_token);
        m_state.reset();
    }
    bool IsActive() const { return !m_state.expired(); }

private:
    std::weak_ptr<typename Event<Args...>::State> m_state;
    typename Event<Args...>::Token m_token = 0;
};

} // namespace Lumo
