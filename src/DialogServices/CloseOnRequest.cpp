#include "DialogServices/CloseOnRequest.h"

#include "DialogServices/ICloseRequester.h"
#include "DialogServices/WindowDataContext.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace Lumo::DialogServices {

namespace {

constexpr const char* kEnabledProperty = "closeOnRequestIsEnabled";
constexpr const char* kActionProperty = "closeOnRequestAction";
constexpr const char* kWiringProperty = "closeOnRequestWiring";

struct ActionHolder {
    CloseOnRequest::Action action;
};

// One per wired window: follows the window's data context and closes the window on request.
class Wiring final : public QObject {
public:
    explicit Wiring(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("closeOnRequestWiring"));
        window->installEventFilter(this);
        Follow(WindowDataContext::Get(window));
    }
    ~Wiring() override { Detach(); }

    void Stop() {
        if (m_window) m_window->removeEventFilter(this);
        Detach();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window) {
            if (event->type() == QEvent::DynamicPropertyChange &&
                static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == WindowDataContext::PropertyName) {
                Follow(WindowDataContext::Get(m_window));
            } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
                // Hidden by the program: closed, or on its way back (changing a window flag such as
                // stays-on-top hides and re-shows the window). A request raised while hidden does
                // nothing; the next showing follows the data context again. The wiring itself stays.
                // (A minimised window hides spontaneously and keeps following.)
                Detach();
            } else if (event->type() == QEvent::Show) {
                Follow(WindowDataContext::Get(m_window));
            }
        }
        return false;
    }

private:
    void Follow(QObject* dataContext) {
        if (dataContext && dataContext == m_followedObject.data()) return;
        Detach();
        auto* requester = dynamic_cast<ICloseRequester*>(dataContext);
        if (!requester) return;
        m_followedObject = dataContext;
        m_followed = requester;
        m_token = requester->CloseRequested.Subscribe([this] { OnCloseRequested(); });
    }

    void Detach() {
        // The view model may already be gone; then its event is gone with it.
        if (m_followed && m_followedObject) m_followed->CloseRequested.Unsubscribe(m_token);
        m_followed = nullptr;
        m_followedObject.clear();
        m_token = 0;
    }

    void OnCloseRequested() {
        if (!m_window) return;
        try {
            const CloseOnRequest::Action action = CloseOnRequest::GetAction(m_window);
            if (action) {
                action();
            } else {
                m_window->close();
            }
        } catch (const std::exception& e) {
            // Nothing leaves the view model's event: the window stays as it is.
            qCritical("Closing the window on its view model's request failed: %s", e.what());
        } catch (...) {
            qCritical("Closing the window on its view model's request failed.");
        }
    }

    QPointer<QWidget> m_window;
    QPointer<QObject> m_followedObject;
    ICloseRequester* m_followed = nullptr;
    Event<>::Token m_token = 0;
};

} // namespace

bool CloseOnRequest::GetIsEnabled(const QWidget* window) {
    return window && window->property(kEnabledProperty).toBool();
}

void CloseOnRequest::SetIsEnabled(QWidget* window, bool enabled) {
    if (!window) return;
    window->setProperty(kEnabledProperty, enabled);
    QObject* existing = Wiring(window);
    if (enabled) {
        if (existing) return;
        auto* wiring = new class Wiring(window);
        window->setProperty(kWiringProperty, QVariant::fromValue(QPointer<QObject>(wiring)));
    } else if (existing) {
        window->setProperty(kWiringProperty, QVariant());
        static_cast<class Wiring*>(existing)->Stop();
        delete existing;
    }
}

CloseOnRequest::Action CloseOnRequest::GetAction(const QWidget* window) {
    if (!window) return {};
    const QVariant value = window->property(kActionProperty);
    if (!value.canConvert<std::shared_ptr<ActionHolder>>()) return {};
    auto holder = value.value<std::shared_ptr<ActionHolder>>();
    return holder ? holder->action : Action{};
}

void CloseOnRequest::SetAction(QWidget* window, Action action) {
    if (!window) return;
    window->setProperty(kActionProperty,
                        QVariant::fromValue(std::make_shared<ActionHolder>(ActionHolder{std::move(action)})));
}

void CloseOnRequest::SetActionAndEnable(QWidget* window, Action action) {
    SetAction(window, std::move(action));
    SetIsEnabled(window, true);
}

QObject* CloseOnRequest::Wiring(const QWidget* window) {
    if (!window) return nullptr;
    return window->property(kWiringProperty).value<QPointer<QObject>>().data();
}

} // namespace Lumo::DialogServices
