#pragma once
#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace Lumo::Controls::Contracts::Interfaces {

// Asks the user for a name. The answer is the entered name, or none or empty text when the user
// cancelled.
class INameEntryDialogService {
public:
    virtual ~INameEntryDialogService() = default;
    virtual QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync() = 0;
    // The same, with the text box filled with `initialText`.
    virtual QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync(std::string initialText) = 0;
};

} // namespace Lumo::Controls::Contracts::Interfaces
