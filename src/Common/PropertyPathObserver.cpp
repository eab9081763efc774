/*
 * Keeps one Step per path descriptor, holding the boxed object to read from and the subscription
 * to its notifications. ReadFrom walks the steps from a given index, passes each getter's result
 * on as the next step's source, and ends in Report. Start, Refresh, a matching notification and
 * the read-back after Write all go through it. Until Start only the first step has a source; Stop
 * drops the subscriptions but leaves the sources and the last value in place.
 */
#include "Common/PropertyPathObserver.h"

#include <QStringList>

namespace Lumo {

namespace {
// The QVariant keeps a plain pointer even after its QObject is destroyed, so the QPointer set
// beside it is what reveals the loss.
void SetSource(QVariant value, QVariant& source, QPointer<QObject>& object, bool& isQObject) {
    source = std::move(value);
    isQObject = !Boxing::IsNothing(source) && (source.metaType().flags() & QMetaType::PointerToQObject);
    object = isQObject ? source.value<QObject*>() : nullptr;
}
} // namespace

// m_steps takes its size from m_path, so m_path must stay declared before m_steps in the class.
PropertyPathObserver::PropertyPathObserver(QVariant root, std::vector<PropertyDescriptorPtr> path,
                                           std::shared_ptr<Logging::ILogger> logger)
    : m_path(std::move(path)), m_steps(m_path.size()),
      m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {
    if (m_path.empty()) throw ArgumentException("A property path needs at least one step.", "path");
    for (const auto& step : m_path)
        if (!step) throw ArgumentNullException("Value cannot be null. (Parameter 'path')", "path");
    Step& first = m_steps.front();
    SetSource(std::move(root), first.source, first.sourceObject, first.sourceIsQObject);
}

// Handlers hold only a weak reference to this flag, so one that still runs returns before touching
// a member.
PropertyPathObserver::~PropertyPathObserver() {
    *m_alive = false;
    Stop();
}

void PropertyPathObserver::Start() {
    m_started = true;
    ReadFrom(0);
}

void PropertyPathObserver::Stop() {
    m_started = false;
    for (auto& step : m_steps) step.subscription.Reset();
}

void PropertyPathObserver::Refresh() {
    if (m_started) ReadFrom(0);
}

// Destruction is detected for QObject pointers only; another source counts as alive while it is
// not null.
bool PropertyPathObserver::SourceAlive(const Step& step) const {
    if (Boxing::IsNothing(step.source)) return false;
    return !step.sourceIsQObject || !step.sourceObject.isNull();
}

// Steps before `index` keep their sources and subscriptions. With three steps, a change at step 1
// calls ReadFrom(1), which runs two getters and leaves the first alone.
void PropertyPathObserver::ReadFrom(std::size_t index) {
    m_hasValue = false;
    m_value = QVariant();
    for (std::size_t i = index; i < m_steps.size(); ++i) {
        Step& step = m_steps[i];
        const PropertyDescriptor& descriptor = *m_path[i];
        // Later steps are re-subscribed below as the path is read again.
        for (std::size_t j = i + 1; j < m_steps.size(); ++j) {
            // Clearing the sources too makes CanWrite and Write see a broken path if the walk
            // stops early.
            m_steps[j].subscription.Reset();
            SetSource(QVariant(), m_steps[j].source, m_steps[j].sourceObject, m_steps[j].sourceIsQObject);
        }
        if (!SourceAlive(step)) {
            step.subscription.Reset();
            break;
        }
        // Subscribe before reading, so a change during the read is not missed.
        step.subscription.Reset();
        if (INotifyPropertyChanged* notifier = descriptor.NotifierOfSource(step.source)) {
            std::weak_ptr<bool> alive = m_alive;
            step.subscription = EventSubscription<std::string>(
                notifier->PropertyChanged(), [this, alive, i](const std::string& name) {
                    // The flag is tested before m_started, which is itself a member of the
                    // observer.
                    auto stillAlive = alive.lock();
                    if (!stillAlive || !*stillAlive || !m_started) return;
                    if (!name.empty() && QString::fromStdString(name) != m_path[i]->Name()) return;
                    ReadFrom(i);
                });
        }
        QVariant value;
        try {
            ++m_readCount;
            value = descriptor.GetValue(step.source);
        } catch (...) {
            // The subscription made above stays, so a later notification from this object tries
            // the read again.
            m_logger->LogError(std::current_exception(), "Binding {Path} could not read {Property}", PathText(),
                               descriptor.Name());
            break;
        }
        // A null result of the last step still counts as a value: HasValue() is then true.
        if (i + 1 == m_steps.size()) {
            m_value = std::move(value);
            m_hasValue = true;
            break;
        }
        if (Boxing::IsNothing(value)) break;
        Step& next = m_steps[i + 1];
        SetSource(std::move(value), next.source, next.sourceObject, next.sourceIsQObject);
    }
    Report();
}

// The value is not compared with the previous one, so the callback may receive the same value
// twice.
void PropertyPathObserver::Report() {
    if (m_onChanged) m_onChanged(m_value);
}

bool PropertyPathObserver::CanWrite() const {
    const Step& last = m_steps.back();
    if (!m_path.back()->CanSet() || !SourceAlive(last)) return false;
    // Every earlier step must have led to this source.
    for (std::size_t i = 0; i + 1 < m_steps.size(); ++i)
        if (!SourceAlive(m_steps[i])) return false;
    return true;
}

bool PropertyPathObserver::Write(const QVariant& value) {
    const PropertyDescriptor& descriptor = *m_path.back();
    bool written = false;
    // Taken before the setter runs, because the setter may lead to this observer's destruction.
    std::weak_ptr<bool> alive = m_alive;
    try {
        bool reachable = true;
        for (const auto& step : m_steps)
            if (!SourceAlive(step)) reachable = false;
        // Thrown inside the try so that a broken path is logged and answered like any other
        // refusal.
        if (!reachable) throw InvalidOperationException("The path does not reach an object to write to");
        descriptor.SetValue(m_steps.back().source, value);
        written = true;
    } catch (...) {
        m_logger->LogWarning(std::current_exception(), "Binding {Path} could not write {Property}", PathText(),
                             descriptor.Name());
    }
    // Whatever happened, show what is stored now (a coerced value, or the old one after a refusal).
    if (auto stillAlive = alive.lock(); stillAlive && *stillAlive && m_started) ReadFrom(m_steps.size() - 1);
    return written;
}

QString PropertyPathObserver::PathText() const {
    QStringList names;
    for (const auto& step : m_path) names << step->Name();
    return names.join('.');
}

} // namespace Lumo
