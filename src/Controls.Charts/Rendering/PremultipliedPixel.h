#pragma once
// Arithmetic on premultiplied ARGB pixels, rounded as the toolkit's painter rounds.
#include <QRgb>

namespace Lumo::Controls::Charts::Rendering {

// Multiplies every channel of the premultiplied pixel by alpha / 255.
inline QRgb FadedPixel(QRgb x, quint32 alpha) {
    quint32 t = (x & 0xff00ff) * alpha;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * alpha;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

} // namespace Lumo::Controls::Charts::Rendering
