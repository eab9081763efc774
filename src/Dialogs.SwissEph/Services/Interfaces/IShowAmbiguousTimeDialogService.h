#pragma once
#include "Dialogs.SwissEph/Services/AmbiguousTimeDialogResponse.h"
#include "SwissEphemeris/LocalTimeInspection.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <qcoro/qcorotask.h>

#include <QString>

class QWidget;

namespace Lumo::Dialogs::SwissEph::Services::Interfaces {

// Asks which of the two occurrences of a repeated clock time a natal record means. UI thread only.
class IShowAmbiguousTimeDialogService {
public:
    virtual ~IShowAmbiguousTimeDialogService() = default;
    // Shows the dialog modal to `owner` and completes with the answer when it has closed. The
    // inspection must be of kind Ambiguous.
    virtual QCoro::Task<AmbiguousTimeDialogResponse>
    ShowAmbiguousTimeDialogAsync(QWidget* owner, QString name, SwissEphemeris::WallClockDateTime localDateTime,
                                 SwissEphemeris::LocalTimeInspection inspection) = 0;
};

} // namespace Lumo::Dialogs::SwissEph::Services::Interfaces
