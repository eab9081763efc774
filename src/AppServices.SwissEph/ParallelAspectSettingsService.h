#pragma once
// The parallel-aspect settings of one chart kind: the kind's member name followed by
// "DeclinationAspectSettings.json" in the product data folder, one JSON object indented like the
// chart settings file:
//   "ParallelEclipticOrb", "ParallelEquatorialOrb" (numbers), "ParallelColor" (string),
//   "ContraparallelEclipticOrb", "ContraparallelEquatorialOrb" (numbers), "ContraparallelColor"
//   (string), then "ParallelOrb" and "ContraparallelOrb" only when they hold a value.
// Reading starts from the defaults and sets each member present; unknown members are skipped. A
// null older orb reads as absent; a null colour reads as no colour, which sanitising replaces; a
// null or a text for one of the four orbs makes the file malformed.
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/IParallelAspectSettingsService.h"
#include "AppServices.SwissEph/ParallelAspectSettings.h"
#include "AppServices.SwissEph/SettingsDocumentService.h"
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IAppDataService.h"
#include "Infrastructure/JsonTypeInfo.h"

#include <memory>
#include <string>

namespace Lumo::AppServices::SwissEph {

class ParallelAspectSettingsService final : public SettingsDocumentService<ParallelAspectSettings>,
                                            public Interfaces::IParallelAspectSettingsService {
public:
    // Creates the product data folder when it does not exist yet. Without a logger nothing is logged.
    ParallelAspectSettingsService(SwissEph::ChartType chartType, Infrastructure::Interfaces::IAppDataService& appData,
                                  std::shared_ptr<Logging::ILogger> logger = nullptr);

    SwissEph::ChartType ChartType() const override { return m_chartType; }

    // "NatalDeclinationAspectSettings.json".
    static std::string GetFileName(SwissEph::ChartType chartType);
    // Not finite: the fallback; below 0: 0; above 10: 10; otherwise unchanged.
    static double SanitizeOrb(double orb, double fallback);
    // Kept only when it is "#" followed by six or eight hexadecimal digits (either case, kept as
    // read); otherwise the fallback.
    static std::string SanitizeColor(const std::string& color, const std::string& fallback);

    static Infrastructure::JsonTypeInfo<ParallelAspectSettings> TypeInfo();

protected:
    std::string DocumentDescription() const override;
    void Sanitize(ParallelAspectSettings& document) const override;
    ParallelAspectSettings Clone(const ParallelAspectSettings& document) const override;

private:
    SwissEph::ChartType m_chartType;
};

} // namespace Lumo::AppServices::SwissEph
