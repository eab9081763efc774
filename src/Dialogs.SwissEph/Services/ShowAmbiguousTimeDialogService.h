#pragma once
// Shows the ambiguous-time dialog modal to its owner, one new dialog per question.
#include "DialogServices/WindowStartupLocation.h"
#include "Dialogs.SwissEph/Services/Interfaces/IShowAmbiguousTimeDialogService.h"

#include <functional>

namespace Lumo::Dialogs::SwissEph::Services {

class ShowAmbiguousTimeDialogService final : public Interfaces::IShowAmbiguousTimeDialogService {
public:
    // Where the dialog opens for an owner; without one it opens centred on the owner.
    using Placement = std::function<DialogServices::WindowStartupLocation(QWidget* owner)>;

    explicit ShowAmbiguousTimeDialogService(Placement placement = {});

    QCoro::Task<AmbiguousTimeDialogResponse>
    ShowAmbiguousTimeDialogAsync(QWidget* owner, QString name, SwissEphemeris::WallClockDateTime localDateTime,
                                 SwissEphemeris::LocalTimeInspection inspection) override;

private:
    Placement m_placement;
};

} // namespace Lumo::Dialogs::SwissEph::Services
