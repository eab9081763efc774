#pragma once
#include <qcoro/qcorotask.h>

#include <string>

namespace Lumo::Infrastructure::Interfaces {

// The user's choice of the light or the dark theme.
class IThemeSettingsService {
public:
    virtual ~IThemeSettingsService() = default;
    // "Light" or "Dark"; "Dark" whenever the file does not hold exactly one of the two.
    virtual std::string LoadTheme() = 0;
    // Stores the theme; never fails (a failure is logged).
    virtual QCoro::Task<void> SaveThemeAsync(std::string theme) = 0;
};

} // namespace Lumo::Infrastructure::Interfaces
