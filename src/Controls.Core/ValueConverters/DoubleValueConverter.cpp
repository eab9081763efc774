/*
 * Converts between variants and the text of number boxes, leaving the number formats to
 * InvariantNumber. Input of the wrong type or unreadable text gives an empty result, not an
 * exception.
 */
#include "Controls.Core/ValueConverters/DoubleValueConverter.h"

#include "Controls.Core/ValueConverters/InvariantNumber.h"

namespace Lumo::Controls::Core::ValueConverters {

QString DoubleValueConverter::Convert(const QVariant& value) {
    // The stored type must be exactly double: an int 5 gives empty text, not "5".
    if (value.metaType() != QMetaType::fromType<double>()) return {};
    return InvariantNumber::ShortestText(value.toDouble());
}

QVariant DoubleValueConverter::ConvertBack(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QString>()) return {};
    if (auto number = InvariantNumber::TryParseDouble(value.toString())) return *number;
    return {};
}

QString IntegerValueConverter::Convert(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<int>()) return {};
    return QString::number(value.toInt());
}

QVariant IntegerValueConverter::ConvertBack(const QVariant& value) {
    // Text is required here as well; a variant already holding an int gives none.
    if (value.metaType() != QMetaType::fromType<QString>()) return {};
    const QString text = value.toString();
    if (text.trimmed().isEmpty()) return {};
    if (auto number = InvariantNumber::TryParseInt32(text)) return *number;
    return {};
}

} // namespace Lumo::Controls::Core::ValueConverters
