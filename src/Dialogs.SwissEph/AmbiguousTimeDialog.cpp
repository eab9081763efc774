/*
 * Asks the user which of two occurrences of a repeated local time is meant. The constructor builds
 * the widgets without their texts, rejects an inspection of any other kind, then writes the
 * message and the two captions and connects the buttons. The captions are put together from the
 * formatting helpers at the end, so both follow one pattern and differ in zone, offset, instant
 * and phrase. Choosing an occurrence stores the response and accepts the dialog, while Cancel
 * rejects it and leaves the stored response untouched.
 */
#include "Dialogs.SwissEph/AmbiguousTimeDialog.h"

#include "Common/Exceptions.h"
#include "DialogServices/ThemedIcon.h"
#include "DialogServices/ThemedPathIcon.h"
#include "Dialogs.SwissEph/CultureFormats.h"
#include "MessageDialogs/IconResources.h"
#include "PresentationServices/AutomationId.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace Lumo::Dialogs::SwissEph {

using Services::AmbiguousTimeDialogResponse;
using SwissEphemeris::LocalTimeKind;
using SwissEphemeris::WallClockDateTime;

namespace {

constexpr int IconSide = 48;
constexpr int MessageWidth = 380;
constexpr int OccurrenceWidth = 300;

// Used for the text of the exception the constructor throws.
const char* KindName(LocalTimeKind kind) {
    switch (kind) {
    case LocalTimeKind::Unambiguous:
        return "Unambiguous";
    case LocalTimeKind::Ambiguous:
        return "Ambiguous";
    case LocalTimeKind::Nonexistent:
        return "Nonexistent";
    }
    // Reached by a value that matches none of the cases above.
    return "Unknown";
}

// A push button whose caption wraps and centres each line: the occurrence buttons' captions are
// longer than the button is wide.
QPushButton* OccurrenceButton(const QString& automationId, QWidget* parent) {
    auto* button = new QPushButton(parent);
    PresentationServices::SetAutomationId(button, automationId);
    PresentationServices::StyleClasses::Add(button, QStringLiteral("regularButton"));
    PresentationServices::StyleClasses::Add(button, QStringLiteral("occurrenceChoice"));
    button->setFixedWidth(OccurrenceWidth);
    button->setMinimumHeight(44);
    // The button gets no text of its own. The caption is a label in this layout, because
    // QPushButton does not wrap its text.
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(10, 8, 10, 8);
    auto* caption = new QLabel(button);
    caption->setObjectName(automationId + QStringLiteral("Caption"));
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignCenter);
    caption->setTextFormat(Qt::PlainText);
    // The label covers most of the button, so mouse events have to pass through it for hovering
    // and clicking to reach the button.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(caption);
    return button;
}

// Expects a button made by OccurrenceButton, since its layout is used without a check. The text
// also becomes the accessible description, because the button itself has no text to read out. The
// first label found takes the caption, so a second label inside the button would make that choice
// uncertain.
void SetCaption(QPushButton* button, const QString& text) {
    button->setAccessibleDescription(text);
    if (auto* caption = button->findChild<QLabel*>()) caption->setText(text);
    // The caption is a child label: the button's height follows the wrapped text.
    button->setMinimumHeight(std::max(44, button->layout()->sizeHint().height()));
}

} // namespace

AmbiguousTimeDialog::AmbiguousTimeDialog(const QString& name, const WallClockDateTime& localDateTime,
                                         const SwissEphemeris::LocalTimeInspection& inspection, QWidget* parent)
    : DialogWindow(parent) {
    BuildView();
    // The view is already built here, but a throw leaves nothing behind: the base class is
    // destroyed and deletes its child widgets.
    if (inspection.Kind != LocalTimeKind::Ambiguous) {
        throw ArgumentException(std::string("The ambiguous time dialog requires an inspection of ") + "kind " +
                                    "Ambiguous" + ", but received " + KindName(inspection.Kind) + ".",
                                "inspection");
    }
    // Formatted once and used in the message and both captions, so the user sees the same time in
    // all three.
    const QString timeText = FormatLocalTime(localDateTime);
    m_messageTextBlock->setText(QStringLiteral("On ") + CultureFormats::MonthDayYear(CultureFormats::DateOf(localDateTime)) +
                                QStringLiteral(" the clocks were set back, so the local time ") + timeText +
                                QStringLiteral(" occurred twice. Select the occurrence that “") + name +
                                QStringLiteral("” ") + QStringLiteral("refers to."));
    // Stands in for an offset the inspection lacks, which the caption then shows as UTC+00:00. A
    // missing instant falls back to the local date and time.
    const auto zero = std::chrono::seconds(0);
    SetCaption(m_earlierOccurrenceButton,
               BuildOccurrenceLabel(timeText, inspection.EarlierZoneName, inspection.EarlierOffset.value_or(zero),
                                    inspection.EarlierUtc.value_or(localDateTime),
                                    QStringLiteral("before the clocks were set back")));
    SetCaption(m_laterOccurrenceButton,
               BuildOccurrenceLabel(timeText, inspection.LaterZoneName, inspection.LaterOffset.value_or(zero),
                                    inspection.LaterUtc.value_or(localDateTime),
                                    QStringLiteral("after the clocks were set back")));
    connect(m_earlierOccurrenceButton, &QPushButton::clicked, this,
            [this] { Choose(AmbiguousTimeDialogResponse::Earlier); });
    connect(m_laterOccurrenceButton, &QPushButton::clicked, this,
            [this] { Choose(AmbiguousTimeDialogResponse::Later); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    DialogServices::ThemedIcon::SetGeometry(this, MessageDialogs::IconResources::QuestionDialogGeometry);
}

// The response is stored before accept(), which ends the dialog and notifies listeners; in the
// other order they could read the old value.
void AmbiguousTimeDialog::Choose(AmbiguousTimeDialogResponse response) {
    m_response = response;
    accept();
}

// Creates the widgets and stores the pointers the constructor goes on to use, so it has to run
// before any text is set or button connected.
void AmbiguousTimeDialog::BuildView() {
    PresentationServices::SetAutomationId(this, AutomationId);
    setWindowTitle(QStringLiteral("Ambiguous Time"));
    PresentationServices::ThemeManager::SetResourceScope(this, MessageDialogs::IconResources::Create());
    SetBackgroundKey(QStringLiteral("SolidBackgroundFillColorTertiary"));

    const auto [root, grid] = BuildContentArea(QMargins(15, 15, 15, 15), true);

    // Row 0: the question icon and the message.
    auto* message = new QHBoxLayout();
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(0);
    auto* icon = new DialogServices::ThemedPathIcon(MessageDialogs::IconResources::QuestionDialogGeometry,
                                                    QStringLiteral("SystemChromeGrayColor"), root);
    icon->setObjectName(QStringLiteral("QuestionImage"));
    icon->setFixedSize(IconSide, IconSide);
    message->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    message->addSpacing(15);
    m_messageTextBlock = new QLabel(root);
    PresentationServices::SetAutomationId(m_messageTextBlock, QStringLiteral("AmbiguousTimeMessageText"));
    m_messageTextBlock->setWordWrap(true);
    m_messageTextBlock->setTextFormat(Qt::PlainText);
    // A wrapping label needs a definite width before its height can be worked out from the text.
    m_messageTextBlock->setFixedWidth(MessageWidth);
    QFont font = m_messageTextBlock->font();
    font.setPixelSize(14);
    m_messageTextBlock->setFont(font);
    message->addWidget(m_messageTextBlock, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(message);

    // Row 1: the two occurrences, centred, 8 apart.
    grid->addSpacing(15);
    m_earlierOccurrenceButton = OccurrenceButton(QStringLiteral("EarlierOccurrenceButton"), root);
    // The earlier occurrence is the default button, the one Enter presses. The other two have
    // autoDefault off, because QDialog would otherwise make them the default when they take the
    // focus.
    m_earlierOccurrenceButton->setDefault(true);
    m_earlierOccurrenceButton->setAutoDefault(true);
    grid->addWidget(m_earlierOccurrenceButton, 0, Qt::AlignHCenter);
    grid->addSpacing(8);
    m_laterOccurrenceButton = OccurrenceButton(QStringLiteral("LaterOccurrenceButton"), root);
    m_laterOccurrenceButton->setAutoDefault(false);
    grid->addWidget(m_laterOccurrenceButton, 0, Qt::AlignHCenter);

    // Row 2: Cancel, right-aligned.
    grid->addSpacing(15);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), root);
    PresentationServices::SetAutomationId(m_cancelButton, QStringLiteral("CancelButton"));
    PresentationServices::StyleClasses::Add(m_cancelButton, QStringLiteral("regularButton"));
    m_cancelButton->setAutoDefault(false);
    SetCancelButton(m_cancelButton);
    grid->addWidget(m_cancelButton, 0, Qt::AlignRight);
}

QString AmbiguousTimeDialog::FormatLocalTime(const WallClockDateTime& localDateTime) {
    return CultureFormats::TimeOfDay(CultureFormats::TimeOf(localDateTime));
}

// The sign is taken from the total and the digits from its magnitude, since dividing a negative
// number would give negative minutes. For -12600 seconds the magnitude gives 12600 / 3600 = 3 and
// 210 % 60 = 30, so the result is "UTC−03:30" with a true minus sign. Seconds beyond a whole
// minute are dropped: 1172 gives "UTC+00:19".
QString AmbiguousTimeDialog::FormatOffset(std::chrono::seconds offset) {
    const long long total = offset.count();
    const long long magnitude = std::llabs(total);
    return QStringLiteral("UTC") + (total < 0 ? QString(QChar(0x2212)) : QStringLiteral("+")) +
           QStringLiteral("%1:%2")
               .arg(magnitude / 3600, 2, 10, QLatin1Char('0'))
               .arg(magnitude / 60 % 60, 2, 10, QLatin1Char('0'));
}

// Tells a zone name such as "CET" from a numeric one such as "+03", which would merely repeat the
// offset shown in brackets. The first character decides; an absent or empty abbreviation gives
// false.
bool AmbiguousTimeDialog::IsAlphabeticAbbreviation(const std::optional<std::string>& abbreviation) {
    if (!abbreviation || abbreviation->empty()) return false;
    const QString text = QString::fromStdString(*abbreviation);
    return !text.isEmpty() && text.front().isLetter();
}

// With the time text "2:30 AM", the abbreviation "CEST", an offset of 7200 seconds and an instant
// at 00:30, the label reads "2:30 AM CEST (UTC+02:00) — ", then the phrase, then "  =  00:30 UT, "
// and the instant's month and day. With the abbreviation "+02" the zone name is left out and the
// bracket follows the time directly.
QString AmbiguousTimeDialog::BuildOccurrenceLabel(const QString& timeText,
                                                  const std::optional<std::string>& abbreviation,
                                                  std::chrono::seconds offset, const WallClockDateTime& instant,
                                                  const QString& phrase) {
    QString label = timeText;
    if (IsAlphabeticAbbreviation(abbreviation)) label += QLatin1Char(' ') + QString::fromStdString(*abbreviation);
    label += QStringLiteral(" (") + FormatOffset(offset) + QStringLiteral(") — ") + phrase + QStringLiteral("  =  ");
    // The UT time is written as two-digit hours and minutes here, not through CultureFormats as
    // the local time is.
    label += QStringLiteral("%1:%2")
                 .arg(instant.Hour(), 2, 10, QLatin1Char('0'))
                 .arg(instant.Minute(), 2, 10, QLatin1Char('0'));
    // The date is the instant's own and can differ from the local one: 01:30 at UTC+02:00 is 23:30
    // UT on the day before.
    label += QStringLiteral(" UT, ") + CultureFormats::MonthDay(CultureFormats::DateOf(instant));
    return label;
}

} // namespace Lumo::Dialogs::SwissEph
