/*
 * Both calls first check that the command still exists, because the stored lambdas hold a plain
 * reference to it.
 */
#include "PresentationServices/Binding/CommandBinding.h"

namespace Lumo::PresentationServices {

void CommandBinding::Refresh() {
    // Stays false when the check throws, so a failing command disables its target.
    bool enabled = false;
    try {
        enabled = CommandAlive() && m_canExecute && m_canExecute();
    } catch (...) {
        LastResortHooks::ReportUnhandledException(std::current_exception());
    }
    m_setEnabled(enabled);
}

void CommandBinding::Invoke() {
    try {
        if (CommandAlive() && m_canExecute && m_canExecute()) m_execute();
    } catch (...) {
        LastResortHooks::ReportUnhandledException(std::current_exception());
    }
}

} // namespace Lumo::PresentationServices
