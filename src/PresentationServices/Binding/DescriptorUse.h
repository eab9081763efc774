#pragma once
// A switch for tests: while a recorder is installed, every property step a view binds through (a
// Binding's path, a command or a value read through a descriptor) is handed to it, so a test can list
// the descriptors that the views really use. Off by default; recording changes nothing the views do.
//
// Usage (tests):
//   std::set<const Lumo::PropertyDescriptor*> used;
//   DescriptorUse::Scope recording([&](const Lumo::PropertyDescriptorPtr& d) { used.insert(d.get()); });
//   ... build the windows ...
// UI thread only.
#include "Common/PropertyDescriptor.h"

#include <QVariant>

#include <functional>
#include <vector>

namespace Lumo::PresentationServices {

class DescriptorUse {
public:
    using Recorder = std::function<void(const PropertyDescriptorPtr&)>;

    static void Record(const PropertyDescriptorPtr& step);
    static void Record(const std::vector<PropertyDescriptorPtr>& path);

    // Reads what `path` leads to from `source` now, through its descriptors, and records the steps:
    // for a member that stays the same while its owner lives (a command), which a view reads once
    // instead of following. A step that yields nothing ends the walk with nothing (invalid QVariant);
    // a source of the wrong type throws as the descriptor does.
    static QVariant Read(const QVariant& source, const std::vector<PropertyDescriptorPtr>& path);

    // Installs a recorder for its lifetime and puts the previous one back afterwards.
    class Scope {
    public:
        explicit Scope(Recorder recorder);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Recorder m_previous;
    };

private:
    static Recorder& Current();
};

} // namespace Lumo::PresentationServices
