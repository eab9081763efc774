/*
 * Tests and carries out adding and deleting numbers in a shared list. The lock and validity checks
 * sit in the two CanExecute methods and are not repeated on execution, so callers must ask first.
 */
#include "Controls.SwissEph/CommandManagers/NumericItemsCommandManagerBase.h"

namespace Lumo::Controls::SwissEph::CommandManagers {

bool NumericItemsCommandManagerBase::CanExecuteAddItemCmd(double value) const {
    if (m_isLocked && m_isLocked()) return false;
    // Comparisons with not-a-number are false, so IsValueValid refuses it too.
    if (!IsValueValid(value)) return false;
    // Exact comparison: 10.0 and 10.0000001 can stand side by side.
    for (const auto& element : m_items)
        if (element && element->Value() == value) return false;
    return true;
}

void NumericItemsCommandManagerBase::ExecuteAddItemCmd(double value) {
    m_items.Add(std::make_shared<PresentationServices::ViewModels::ObservableDouble>(value));
}

bool NumericItemsCommandManagerBase::CanExecuteDeleteItemCmd(const ElementList& list) const {
    return list && !list->empty() && !(m_isLocked && m_isLocked());
}

void NumericItemsCommandManagerBase::ExecuteDeleteItemCmd(const ElementList& list) {
    if (!list) return;
    // Copied, so the loop holds even if removing changes the list passed in.
    const auto snapshot = *list;
    for (const auto& element : snapshot) m_items.Remove(element);
}

} // namespace Lumo::Controls::SwissEph::CommandManagers
