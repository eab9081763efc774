#pragma once
// The number boxes' text of a double: the invariant shortest round-trip text, and back.
#include <QString>
#include <QVariant>

namespace Lumo::Controls::Core::ValueConverters {

class DoubleValueConverter {
public:
    // A double gives its shortest invariant text; anything else the empty text.
    static QString Convert(const QVariant& value);
    // A text that reads as a number (as the numeric box's commit reads it) gives the double;
    // anything else gives none (a null QVariant).
    static QVariant ConvertBack(const QVariant& value);
};

class IntegerValueConverter {
public:
    // A 32-bit integer gives its invariant decimal digits ("-" for negatives); anything else "".
    static QString Convert(const QVariant& value);
    // A text holding a 32-bit integer (white space around it and a leading sign allowed) gives the
    // integer; no text, white space only, anything else or an overflow gives none.
    static QVariant ConvertBack(const QVariant& value);
};

} // namespace Lumo::Controls::Core::ValueConverters
