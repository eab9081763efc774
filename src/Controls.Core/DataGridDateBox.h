#pragma once
// The date box of data-grid date cells, and the converter such cells bind their text with: it shows
// and reads dates in the culture's date pattern, and reports text that is no date as a validation
// error instead of replacing it.
#include "Common/Exceptions.h"
#include "Controls.Core/MaskedDateTextBox.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace Lumo::Controls::Core {

// What reading a cell's text gives: a date-time, or the validation error the binding shows.
struct DateConversion {
    std::optional<QDateTime> Value;
    std::optional<FormatException> Error;
};

class MaskDateTextConverter {
public:
    // The pattern used; by default the culture's date pattern.
    explicit MaskDateTextConverter(QString pattern = {});

    // A date-time gives its text in the pattern; anything else gives none (a null QVariant), which
    // the cell's box shows as the empty mask.
    QVariant Convert(const QVariant& value) const;
    // A text that reads exactly in the pattern gives that date at midnight; anything else (no text,
    // the empty mask, an incomplete or impossible date) gives the error
    // "'<text>' is not a date in the form <pattern>.".
    DateConversion ConvertBack(const QVariant& value) const;

    QString Pattern() const;

private:
    QString m_pattern;
};

class DataGridDateBox : public MaskedDateTextBox {
    Q_OBJECT
public:
    explicit DataGridDateBox(QWidget* parent = nullptr) : MaskedDateTextBox(parent) {}

    // The converter every date cell shares.
    static const MaskDateTextConverter DateTextConverter;
};

} // namespace Lumo::Controls::Core
