#pragma once
// Saves a chart window: asks for the path when needed, maps the window's state to a chart document
// and writes it. Every failure is reported to the user once, as "saving the chart".
#include "App/Services/Interfaces/IChartFileStore.h"
#include "App/Services/Interfaces/IStorageProvider.h"
#include "Controls.Charts/Saving/IChartFileService.h"
#include "MessageDialogs/IOperationFailureReporter.h"

#include <functional>
#include <memory>

class QWidget;

namespace Orrivel::Services {

class ChartFileService final : public Lumo::Controls::Charts::IChartFileService {
public:
    // The file pickers of the top-level window of an owner, or null when it has none.
    using StorageProviderFor = std::function<std::shared_ptr<Interfaces::IStorageProvider>(QWidget* window)>;

    ChartFileService(std::shared_ptr<Interfaces::IChartFileStore> store,
                     std::shared_ptr<Lumo::MessageDialogs::IOperationFailureReporter> failureReporter,
                     StorageProviderFor storageProviderFor);

    QCoro::Task<std::optional<std::string>> SaveAsync(Lumo::Controls::Charts::ChartSaveRequest request, QWidget* owner,
                                                      std::stop_token cancellationToken) override;

private:
    QCoro::Task<std::optional<std::string>> PickSavePathAsync(const Lumo::Controls::Charts::ChartSaveRequest& request,
                                                              QWidget* owner);

    std::shared_ptr<Interfaces::IChartFileStore> m_store;
    std::shared_ptr<Lumo::MessageDialogs::IOperationFailureReporter> m_failureReporter;
    StorageProviderFor m_storageProviderFor;
};

} // namespace Orrivel::Services
