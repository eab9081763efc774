/*
 * Builds the font from an ordered family list plus a sans-serif hint, and installs that same font
 * application-wide.
 */
#include "PresentationServices/Styling/ApplicationFont.h"

#include <QApplication>

namespace Lumo::PresentationServices::ApplicationFont {

QStringList Families() { return {QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")}; }

QFont Create(int pixelSize) {
    QFont font;
    font.setFamilies(Families());
    // Qt ignores a size of zero or less.
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void Apply(int pixelSize) { QApplication::setFont(Create(pixelSize)); }

} // namespace Lumo::PresentationServices::ApplicationFont
