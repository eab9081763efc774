#pragma once
#include "App/Services/WindowSettings.h"

#include <qcoro/qcorotask.h>

#include <cstdint>

namespace Orrivel::Services::Interfaces {

// The main window's settings. UI thread only.
class IWindowSettingsService {
public:
    virtual ~IWindowSettingsService() = default;
    // The settings, read from the file on the first call and kept; later calls answer the same object.
    virtual WindowSettings& Load() = 0;
    // Sets the flag and starts writing all three values; the task need not be awaited.
    virtual QCoro::Task<void> UpdateKeepOnTop(bool keepOnTop) = 0;
    // Sets the position and writes all three values; completes when written or the failure is logged.
    virtual QCoro::Task<void> SaveOnShutdownAsync(std::int32_t x, std::int32_t y) = 0;
};

} // namespace Orrivel::Services::Interfaces
