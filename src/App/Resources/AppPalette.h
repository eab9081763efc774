#pragma once
// The application's colour palette: the same keys in the Light and the Dark variant, colours as
// #AARRGGBB. Entries named "...Background" or "...BorderBrush" are colours too; a consumer that needs
// a brush takes a solid brush of the colour.
#include <QRgb>
#include <QString>

#include <vector>

namespace Orrivel {

struct AppPaletteEntry {
    QString Key;
    QRgb Light;
    QRgb Dark;
};

// Every palette key with its two colours, in table order.
const std::vector<AppPaletteEntry>& AppPaletteEntries();

} // namespace Orrivel
