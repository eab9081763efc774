#pragma once
// The text form of a colour in the settings documents and in the colour editors: "#AARRGGBB", alpha
// first, in upper case.
#include <QColor>
#include <QLatin1Char>
#include <QString>

namespace Lumo::Controls::Charts::ViewModels {

inline QString ArgbHexOf(const QColor& color) {
    return QStringLiteral("#%1%2%3%4")
        .arg(color.alpha(), 2, 16, QLatin1Char('0'))
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace Lumo::Controls::Charts::ViewModels
