/*
 * Holds a single recorder slot that scopes fill and restore, and reports descriptor steps to it
 * while it is filled.
 */
#include "PresentationServices/Binding/DescriptorUse.h"

#include <utility>

namespace Lumo::PresentationServices {

DescriptorUse::Recorder& DescriptorUse::Current() {
    static Recorder recorder;
    return recorder;
}

void DescriptorUse::Record(const PropertyDescriptorPtr& step) {
    if (const Recorder& recorder = Current(); recorder && step) recorder(step);
}

void DescriptorUse::Record(const std::vector<PropertyDescriptorPtr>& path) {
    if (!Current()) return;
    for (const auto& step : path) Record(step);
}

QVariant DescriptorUse::Read(const QVariant& source, const std::vector<PropertyDescriptorPtr>& path) {
    // Recorded before the walk, so steps after an empty value are reported too.
    Record(path);
    QVariant value = source;
    for (const auto& step : path) {
        if (Boxing::IsNothing(value)) return {};
        value = step->GetValue(value);
    }
    return value;
}

// Nested scopes must end in reverse order of creation, or a finished scope's recorder is put back.
DescriptorUse::Scope::Scope(Recorder recorder) : m_previous(std::exchange(Current(), std::move(recorder))) {}

DescriptorUse::Scope::~Scope() { Current() = std::move(m_previous); }

} // namespace Lumo::PresentationServices
