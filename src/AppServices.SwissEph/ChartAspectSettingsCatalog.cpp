/*
 * Indexes two lists of settings services by chart type, so that both services of a kind can be
 * fetched by its enum value. Create builds one service of each sort per enum member and hands the
 * lists to the constructor, which rejects nulls, duplicates and unequal coverage before a
 * catalogue exists. The getters then share out the stored services, and LoadAllAsync loads those
 * of both maps.
 */
#include "AppServices.SwissEph/ChartAspectSettingsCatalog.h"

#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "AppServices.SwissEph/ParallelAspectSettingsService.h"
#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"

#include <exception>

namespace Lumo::AppServices::SwissEph {

namespace {

using Library::Enums::EnumExtensions;

// Takes the vector by value so that the pointers can be moved out of it into the map. An empty
// list gives an empty map; parameterName only tells the reader of an exception which of the two
// lists was wrong.
template <class Service>
std::map<ChartType, std::shared_ptr<Service>> KeyByChartType(std::vector<std::shared_ptr<Service>> services,
                                                             const char* parameterName) {
    std::map<ChartType, std::shared_ptr<Service>> byType;
    for (auto& service : services) {
        if (!service) throw ArgumentNullException("A settings service is null.", parameterName);
        const ChartType chartType = service->ChartType();
        // Checked before the insert because emplace would keep the first service of a kind and
        // ignore the second without an error.
        if (byType.contains(chartType))
            throw ArgumentException("Duplicate " + EnumExtensions::GetName(chartType) +
                                        " chart settings service registration.",
                                    parameterName);
        byType.emplace(chartType, std::move(service));
    }
    return byType;
}

// Being noreturn, it lets the getters dereference their iterator right after the check without an
// else branch.
[[noreturn]] void ThrowNotRegistered(ChartType chartType) {
    throw InvalidOperationException("No aspect settings services are registered for " +
                                    EnumExtensions::GetDescription(chartType) + " charts.");
}

} // namespace

ChartAspectSettingsCatalog::ChartAspectSettingsCatalog(
    std::vector<std::shared_ptr<Interfaces::IChartAspectSettingsService>> aspectSettingsServices,
    std::vector<std::shared_ptr<Interfaces::IParallelAspectSettingsService>> parallelSettingsServices)
    : m_aspectSettings(KeyByChartType(std::move(aspectSettingsServices), "aspectSettingsServices")),
      m_parallelSettings(KeyByChartType(std::move(parallelSettingsServices), "parallelSettingsServices")) {
    // Equal sizes plus every aspect key found on the parallel side prove the key sets equal. With
    // {Natal, Transit} against {Natal, Mundane} both sizes are 2, but Transit is not found, so the
    // constructor throws. Two empty lists pass.
    bool same = m_aspectSettings.size() == m_parallelSettings.size();
    for (const auto& [chartType, service] : m_aspectSettings) same = same && m_parallelSettings.contains(chartType);
    if (!same)
        throw ArgumentException("The aspect and parallel aspect settings services must cover the same chart types.",
                                "parallelSettingsServices");
}

std::shared_ptr<ChartAspectSettingsCatalog> ChartAspectSettingsCatalog::Create(
    Infrastructure::Interfaces::IAppDataService& appData, Logging::ILoggerFactory& loggerFactory) {
    std::vector<std::shared_ptr<Interfaces::IChartAspectSettingsService>> aspects;
    std::vector<std::shared_ptr<Interfaces::IParallelAspectSettingsService>> parallels;
    // Filling both lists in one loop gives them the same chart types, which the constructor
    // demands.
    for (const auto& member : EnumExtensions::Members<ChartType>()) {
        aspects.push_back(std::make_shared<ChartAspectSettingsService>(
            member.Value, appData, loggerFactory.CreateLogger("Lumo.AppServices.SwissEph.ChartAspectSettingsService")));
        parallels.push_back(std::make_shared<ParallelAspectSettingsService>(
            member.Value, appData,
            loggerFactory.CreateLogger("Lumo.AppServices.SwissEph.ParallelAspectSettingsService")));
    }
    return std::make_shared<ChartAspectSettingsCatalog>(std::move(aspects), std::move(parallels));
}

std::shared_ptr<Interfaces::IChartAspectSettingsService> ChartAspectSettingsCatalog::GetAspectSettings(
    ChartType chartType) const {
    auto it = m_aspectSettings.find(chartType);
    if (it == m_aspectSettings.end()) ThrowNotRegistered(chartType);
    return it->second;
}

std::shared_ptr<Interfaces::IParallelAspectSettingsService> ChartAspectSettingsCatalog::GetParallelSettings(
    ChartType chartType) const {
    auto it = m_parallelSettings.find(chartType);
    if (it == m_parallelSettings.end()) ThrowNotRegistered(chartType);
    return it->second;
}

QCoro::Task<void> ChartAspectSettingsCatalog::LoadAllAsync() {
    // Every load is started before any is awaited, so they run concurrently; the first failure is
    // reported only once all have finished.
    std::vector<QCoro::Task<void>> loads;
    loads.reserve(m_aspectSettings.size() + m_parallelSettings.size());
    for (const auto& [chartType, service] : m_aspectSettings) loads.push_back(service->LoadAsync());
    for (const auto& [chartType, service] : m_parallelSettings) loads.push_back(service->LoadAsync());
    std::exception_ptr failure;
    for (auto& load : loads) {
        try {
            co_await load;
        } catch (...) {
            // "First" means first in the order of awaiting, not in time: aspect services by
            // ascending chart type, then parallel ones. If the second and fifth loads fail, the
            // second's exception is kept even when the fifth failed earlier. Rethrowing here would
            // leave the later loads unawaited.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace Lumo::AppServices::SwissEph
