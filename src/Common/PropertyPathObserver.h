#pragma once
// Follows a path of property steps from a root object (vm -> DirectionSettings -> Method ->
// SelectedItem) and reports the path's value whenever it may have changed. The engine of the
// widget bindings (PresentationServices/Binding/Binding.h); usable on its own for code that must
// follow a view-model value.
//
// - Start() reads every step and subscribes to the change notifications of every object on the
//   path. A notification re-reads from the step that raised it when it carries that step's property
//   name, or an empty name; other names are ignored. A re-read that yields a different object for a
//   middle step moves the subscriptions to the new object.
// - A step that yields nothing (a null object in the middle of the path) makes the path's value
//   "no value" (an invalid QVariant, HasValue() false); nothing is read beyond it.
// - A getter that throws is contained: logged at Error ("Binding {Path} could not read {Property}")
//   and taken as no value.
// - Write() writes through the last step's setter and then reads the property back, so a setter
//   that coerces or refuses shows through: the value reported afterwards is the stored one. A
//   refused write (no setter, a broken path, nothing for a required value, a wrong type, a setter
//   that throws) is logged at Warning and returns false; the source is unchanged. Nothing throws.
// - QObjects on the path are watched with QPointer: one destroyed counts as nothing.
// Use on the UI thread (the thread of the objects on the path).
#include "Common/Event.h"
#include "Common/Logging.h"
#include "Common/PropertyDescriptor.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

class PropertyPathObserver {
public:
    // `path` must hold at least one step. An empty-path binding to the root itself is made by the
    // caller (there is nothing to follow).
    PropertyPathObserver(QVariant root, std::vector<PropertyDescriptorPtr> path,
                         std::shared_ptr<Logging::ILogger> logger = nullptr);
    ~PropertyPathObserver();
    PropertyPathObserver(const PropertyPathObserver&) = delete;
    PropertyPathObserver& operator=(const PropertyPathObserver&) = delete;

    // Called after every (re-)read that may have changed the value; first from Start().
    void SetOnChanged(std::function<void(const QVariant& value)> onChanged) { m_onChanged = std::move(onChanged); }
    void Start();
    // Drops the subscriptions; no more calls.
    void Stop();

    const QVariant& Value() const { return m_value; }
    bool HasValue() const { return m_hasValue; }
    // The last step: it has a setter, and the path reaches an object to write to.
    bool CanWrite() const;
    bool Write(const QVariant& value);
    // Re-reads the whole path (and reports).
    void Refresh();

    // "DirectionSettings.Method.SelectedItem", for messages.
    QString PathText() const;
    // How many times a getter ran (tests check that unrelated notifications read nothing).
    int ReadCount() const { return m_readCount; }

private:
    struct Step {
        QVariant source;
        QPointer<QObject> sourceObject;  // set when the source is a QObject
        bool sourceIsQObject = false;
        EventSubscription<std::string> subscription;
    };

    void ReadFrom(std::size_t index);
    bool SourceAlive(const Step& step) const;
    void Report();

    std::vector<PropertyDescriptorPtr> m_path;
    std::vector<Step> m_steps;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::function<void(const QVariant&)> m_onChanged;
    QVariant m_value;
    bool m_hasValue = false;
    bool m_started = false;
    int m_readCount = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Lumo
