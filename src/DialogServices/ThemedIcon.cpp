/*
 * Keeps a window's icon in step with the theme, with its settings stored as dynamic properties on
 * the window itself. Setting a key or padding draws the icon at once through IconHelper. The first
 * key also attaches a watcher, an event filter that redraws on each opening and listens to the
 * theme until the window is hidden. All redraws go through ApplyIcon, which reads the properties
 * afresh, so the watcher holds no copy of the key or padding.
 */
#include "DialogServices/ThemedIcon.h"

#include "DialogServices/IconHelper.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace Lumo::DialogServices {

using PresentationServices::ThemeManager;

namespace {

constexpr const char* kGeometryProperty = "themedIconGeometry";
constexpr const char* kPaddingProperty = "themedIconPaddingFactor";
constexpr const char* kWiredProperty = "themedIconIsWired";

// Watches one window: on every opening the icon is applied again and the theme is followed until the
// window closes.
class ThemedIconWatcher final : public QObject {
public:
    // The window is the watcher's parent and deletes it, so no one else needs to keep or free it.
    explicit ThemedIconWatcher(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("themedIconWatcher"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window) return false;
        // Spontaneous events come from the window system, such as minimising and restoring; they
        // are ignored, so a minimised window goes on following the theme.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            OnOpened();
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            // Closed: stop following the theme until the next opening.
            QObject::disconnect(m_themeConnection);
        }
        return false;
    }

private:
    void OnOpened() {
        // Drawn before the connection check, because the variant may have changed while the window
        // was hidden and nothing was listening.
        ThemedIcon::ApplyIcon(m_window);
        // A live connection tests true and a disconnected one false, so a repeated show does not
        // connect twice, while reopening after a hide connects again.
        if (m_themeConnection) return;
        if (ThemeManager* theme = ThemeManager::Current()) {
            m_themeConnection = connect(theme, &ThemeManager::VariantChanged, this, [this] {
                try {
                    if (m_window) ThemedIcon::ApplyIcon(m_window);
                } catch (const std::exception& e) {
                    // Nothing leaves the theme's signal: the window keeps its previous icon.
                    qWarning("A window icon could not be redrawn: %s", e.what());
                }
            });
        }
    }

    QPointer<QWidget> m_window;
    QMetaObject::Connection m_themeConnection;
};

} // namespace

QString ThemedIcon::GetGeometry(const QWidget* window) {
    return window ? window->property(kGeometryProperty).toString() : QString();
}

void ThemedIcon::SetGeometry(QWidget* window, const QString& key) {
    if (!window) return;
    window->setProperty(kGeometryProperty, key);
    ApplyIcon(window);
    // The flag keeps later key changes from installing a second event filter on the same window.
    if (!GetIsWired(window)) {
        window->setProperty(kWiredProperty, true);
        new ThemedIconWatcher(window);
    }
}

double ThemedIcon::GetPaddingFactor(const QWidget* window) {
    if (!window) return DefaultPaddingFactor;
    const QVariant value = window->property(kPaddingProperty);
    // Testing validity rather than the number lets an explicit padding of 0 count as set.
    return value.isValid() ? value.toDouble() : DefaultPaddingFactor;
}

void ThemedIcon::SetPaddingFactor(QWidget* window, double paddingFactor) {
    if (!window) return;
    window->setProperty(kPaddingProperty, paddingFactor);
    ApplyIcon(window);
}

bool ThemedIcon::GetIsWired(const QWidget* window) {
    return window && window->property(kWiredProperty).toBool();
}

void ThemedIcon::ApplyIcon(QWidget* window) {
    if (!window) return;
    const QString key = GetGeometry(window);
    if (key.isEmpty()) return;
    const auto icon = IconHelper::CreateWindowIconFromStreamGeometry(key, GetPaddingFactor(window), window);
    window->setWindowIcon(icon ? *icon : QIcon());
}

} // namespace Lumo::DialogServices
