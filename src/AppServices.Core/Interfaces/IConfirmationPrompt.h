#pragma once
#include <qcoro/qcorotask.h>

#include <string>

namespace Lumo::AppServices::Core::Interfaces {

// A yes-or-no question to the user.
class IConfirmationPrompt {
public:
    virtual ~IConfirmationPrompt() = default;
    // True when the user answers yes.
    virtual QCoro::Task<bool> ConfirmAsync(std::string title, std::string message) = 0;
};

} // namespace Lumo::AppServices::Core::Interfaces
