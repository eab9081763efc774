#pragma once
// The link between a control's value and the property of its source (a view model) that a host binds
// it to. A control writes every value it commits to the source and, where it must let the source
// decide (a cleared box), writes and then reads the source's value back, so a source that refuses
// the absence of a value brings its last value back into the control.
#include <functional>
#include <utility>

namespace Lumo::Controls::Core {

template <class T>
class ValueBinding {
public:
    ValueBinding(std::function<void(const T&)> writeToSource, std::function<T()> readFromSource)
        : m_write(std::move(writeToSource)), m_read(std::move(readFromSource)) {}

    void WriteToSource(const T& value) const {
        if (m_write) m_write(value);
    }
    T ReadFromSource() const { return m_read ? m_read() : T{}; }

private:
    std::function<void(const T&)> m_write;
    std::function<T()> m_read;
};

} // namespace Lumo::Controls::Core
