#pragma once
#include <qcoro/qcorotask.h>

#include <string>

namespace Lumo::AppServices::Core::Interfaces {

// Tells the user that a preset save failed; completes when the user has been told.
class IPresetSaveErrorNotifier {
public:
    virtual ~IPresetSaveErrorNotifier() = default;
    virtual QCoro::Task<void> NotifySaveFailureAsync(std::string message) = 0;
};

} // namespace Lumo::AppServices::Core::Interfaces
