/*
 * Carries dates between a grid cell's value and its text through one pattern, with DateTimeText
 * doing the character work. Both directions ask for the pattern on each call, so a converter made
 * without one follows the culture's current pattern.
 */
#include "Controls.Core/DataGridDateBox.h"

#include "Controls.Core/DateTimeText.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Library/Localization.h"

namespace Lumo::Controls::Core {

const MaskDateTextConverter DataGridDateBox::DateTextConverter{};

MaskDateTextConverter::MaskDateTextConverter(QString pattern) : m_pattern(std::move(pattern)) {}

QString MaskDateTextConverter::Pattern() const {
    return m_pattern.isEmpty() ? QString::fromStdString(Library::Localization::DatePattern()) : m_pattern;
}

QVariant MaskDateTextConverter::Convert(const QVariant& value) const {
    // The type must match exactly: a QDate or a string is not converted, it gives no text.
    if (value.metaType() != QMetaType::fromType<QDateTime>()) return {};
    const QDateTime dateTime = value.toDateTime();
    if (!dateTime.isValid()) return {};
    return DateTimeText::FormatDate(dateTime.date(), Pattern());
}

DateConversion MaskDateTextConverter::ConvertBack(const QVariant& value) const {
    // Any other type is read as empty text, which fails the parse and ends in the error below.
    const QString text = value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
    if (auto date = DateTimeText::TryParseExactDate(text, Pattern())) {
        return {MaskedDatePicker::AtMidnight(*date), std::nullopt};
    }
    return {std::nullopt,
            FormatException(QStringLiteral("'%1' is not a date in the form %2.").arg(text, Pattern()).toStdString())};
}

} // namespace Lumo::Controls::Core
