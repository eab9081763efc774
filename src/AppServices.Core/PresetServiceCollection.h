#pragma once
// The services that the composition root offers to the preset registrations. The data-folder
// service and the logger factory are required by the first request for a preset storage or
// manager; the prompt and the notifier are optional. The composition root may fill them in after
// registering, as long as it does so before the first request.
#include "AppServices.Core/Interfaces/IConfirmationPrompt.h"
#include "AppServices.Core/Interfaces/IPresetSaveErrorNotifier.h"
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IAppDataService.h"

#include <memory>

namespace Lumo::AppServices::Core {

struct PresetServiceCollection {
    std::shared_ptr<Infrastructure::Interfaces::IAppDataService> AppDataService;
    std::shared_ptr<Logging::ILoggerFactory> LoggerFactory;
    std::shared_ptr<Interfaces::IConfirmationPrompt> ConfirmationPrompt;
    std::shared_ptr<Interfaces::IPresetSaveErrorNotifier> SaveErrorNotifier;
};

} // namespace Lumo::AppServices::Core
