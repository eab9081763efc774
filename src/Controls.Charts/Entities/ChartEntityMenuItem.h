#pragma once
// One entry of the context menu the wheel shows for a body or an aspect. The chart view models build
// the entries; the wheel turns each into a menu entry (separator, header, command and parameter,
// enabled state, automation identifier, submenu).
#include "Common/Command.h"
#include "Controls.Charts/Entities/ChartMenuCommandParameter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts {

struct ChartEntityMenuItem;

// The command an entry runs, with the entry's parameter.
using ChartMenuCommand = ICommand<ChartMenuCommandParameter>;
// A submenu; shared and compared by identity of the list object.
using ChartEntityMenuItems = std::shared_ptr<const std::vector<ChartEntityMenuItem>>;

struct ChartEntityMenuItem {
    std::string Header{};
    // Run when the entry is chosen; compared by identity.
    std::shared_ptr<ChartMenuCommand> Command{};
    ChartMenuCommandParameter CommandParameter{};
    // "ChartEntityMenuItem_" followed by the entry's name ("ChartEntityMenuItem_CopyPosition").
    std::optional<std::string> AutomationId{};
    ChartEntityMenuItems Items{};
    bool IsEnabled = false;
    // A separator line; the wheel ignores the other members then.
    bool IsSeparator = false;

    // The one separator entry the menus share: empty header, no command, no automation identifier, no
    // items, enabled.
    static const ChartEntityMenuItem& Separator();

    // "ChartEntityMenuItem { Header = Copy Position, Command = Command, CommandParameter = ...,
    // AutomationId = ChartEntityMenuItem_CopyPosition, Items = , IsEnabled = True, IsSeparator = False }"
    std::string ToString() const;

    // Texts ordinally, the command and the submenu by identity, the parameter by its own equality.
    friend bool operator==(const ChartEntityMenuItem&, const ChartEntityMenuItem&) noexcept = default;
};

} // namespace Lumo::Controls::Charts
