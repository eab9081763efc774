#pragma once
// Asks which of the two occurrences of a repeated clock time a record means: a message naming the
// day and the time, one large button per occurrence (its zone abbreviation, offset from UTC and
// instant in Universal Time) and Cancel. Enter chooses the earlier occurrence; Escape and closing
// the window answer Cancel.
#include "DialogServices/DialogWindow.h"
#include "Dialogs.SwissEph/Services/AmbiguousTimeDialogResponse.h"
#include "SwissEphemeris/LocalTimeInspection.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <QString>

#include <chrono>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace Lumo::Dialogs::SwissEph {

class AmbiguousTimeDialog final : public DialogServices::DialogWindow {
    Q_OBJECT
public:
    static inline const QString AutomationId = QStringLiteral("AmbiguousTimeDialog");

    // Throws ArgumentException naming "inspection" when the inspection is not of kind Ambiguous.
    AmbiguousTimeDialog(const QString& name, const SwissEphemeris::WallClockDateTime& localDateTime,
                        const SwissEphemeris::LocalTimeInspection& inspection, QWidget* parent = nullptr);

    Services::AmbiguousTimeDialogResponse Response() const { return m_response; }

    // The time of day as the message and the buttons show it: the culture's long time (with
    // seconds) when the seconds or milliseconds are not zero, else its short time.
    static QString FormatLocalTime(const SwissEphemeris::WallClockDateTime& localDateTime);
    // "UTC−04:00" (a true minus sign), "UTC+00:00", "UTC+05:30".
    static QString FormatOffset(std::chrono::seconds offset);
    // Present, not empty and beginning with a letter ("EST" yes, "-03" no).
    static bool IsAlphabeticAbbreviation(const std::optional<std::string>& abbreviation);
    // "1:30 AM EST (UTC−05:00) — after the clocks were set back  =  06:30 UT, Nov 7".
    static QString BuildOccurrenceLabel(const QString& timeText, const std::optional<std::string>& abbreviation,
                                        std::chrono::seconds offset,
                                        const SwissEphemeris::WallClockDateTime& instant, const QString& phrase);

private:
    void BuildView();
    void Choose(Services::AmbiguousTimeDialogResponse response);

    Services::AmbiguousTimeDialogResponse m_response = Services::AmbiguousTimeDialogResponse::Cancel;
    QLabel* m_messageTextBlock = nullptr;
    QPushButton* m_earlierOccurrenceButton = nullptr;
    QPushButton* m_laterOccurrenceButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace Lumo::Dialogs::SwissEph
