#pragma once
// Shift+Tab from the first focus stop of a tab page goes to the tab bar (the selected tab's header),
// for every QTabWidget of the application; from anywhere else in the page it moves back as usual.
// Installed once at start-up; there is no way to remove it.
namespace Lumo::Controls::Core {

class TabControlBehavior {
public:
    TabControlBehavior() = delete;
    // Idempotent; needs the application object.
    static void Initialize();
    static bool IsInitialized();
};

} // namespace Lumo::Controls::Core
