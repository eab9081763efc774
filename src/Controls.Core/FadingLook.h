#pragma once
// The painted look of a control (a few colours and widths) moving to each new target over a fixed
// time, as the brush and thickness transitions of a style fade between a control's states; and the
// rounded, framed face that pickers and switches paint from such a look.
#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>

#include <vector>

class QPainter;
class QWidget;

namespace Lumo::Controls::Core {

struct PaintedLook {
    std::vector<QColor> Colors;
    std::vector<double> Widths;
    bool operator==(const PaintedLook& other) const = default;
};

class FadingLook {
public:
    // The animation is a child of the owner, so it is found among the owner's animations (tests run
    // it to its end) and goes with it; every step repaints the owner.
    FadingLook(QWidget* owner, int durationMs, PaintedLook initial);
    // Ends the animation with the look, which its steps write to.
    ~FadingLook();
    FadingLook(const FadingLook&) = delete;
    FadingLook& operator=(const FadingLook&) = delete;

    const PaintedLook& Shown() const { return m_shown; }
    const PaintedLook& Target() const { return m_to; }
    // Fades from what is shown now to the look; a hidden owner takes it at once. A target equal to
    // the one already set changes nothing. The look must have as many colours and widths as the
    // initial one.
    void MoveTo(const PaintedLook& target);

private:
    QWidget* m_owner;
    QPointer<QVariantAnimation> m_fade;
    PaintedLook m_shown;
    PaintedLook m_from;
    PaintedLook m_to;
};

// A face filled with `background` and framed `thickness` wide in `border`, the frame's outer edge on
// the rectangle's edge and its centre line's corners rounded by `radius`.
void PaintFramedFace(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& border,
                     double thickness, double radius);

} // namespace Lumo::Controls::Core
