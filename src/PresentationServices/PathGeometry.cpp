/*
 * Turns path markup into a painter path in one pass from left to right. Read picks the command for
 * the next segment, Execute reads that segment's numbers and draws it, and the loop repeats until
 * the text ends. Segments share the current point, the start of the figure and the last control
 * point, so each must update them after its own coordinates are read. Arcs are converted to cubic
 * curves. A fault throws at once, which discards the path built so far.
 */
#include "PresentationServices/PathGeometry.h"

#include "Common/Exceptions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace Lumo::PresentationServices {
namespace {

// Reads one markup text; every failure names the position where reading stopped.
class PathReader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit PathReader(std::string_view text) : m_text(text) {}

    QPainterPath Read() {
        SkipSpace();
        if (!AtEnd() && (Peek() == 'F' || Peek() == 'f')) ReadFillRule();
        SkipSpace();
        // Blank text, or a fill rule with nothing after it, is a valid empty path.
        if (AtEnd()) return m_path;
        // This also ensures that a command letter has been read before any number can reach
        // Execute.
        if (Peek() != 'M' && Peek() != 'm') Fail(m_pos, "path data must begin with a move command (M or m)");

        char command = 0;
        while (true) {
            SkipSpace();
            if (AtEnd()) break;
            const char c = Peek();
            // The cast matters for bytes above 127: where char is signed they are negative, and
            // passing them to isalpha is undefined.
            if (std::isalpha(static_cast<unsigned char>(c))) {
                if (!IsCommand(c)) Fail(m_pos, std::string("unknown command '") + c + "'");
                // The letter stays in force for later rounds, so "L 1 2 3 4" draws two lines.
                command = c;
                ++m_pos;
            } else if (c == ',') {
                Fail(m_pos, "unexpected ','");
            } else if (StartsNumber(c)) {
                if (command == 'Z' || command == 'z')
                    Fail(m_pos, "a number cannot follow the close command (Z)");
                // A repeated move continues as lines.
                if (command == 'M') command = 'L';
                // In "m 5 5 10 0" the second pair thus draws a line to (15, 5) and does not start
                // another figure.
                if (command == 'm') command = 'l';
            } else {
                Fail(m_pos, std::string("unexpected character '") + c + "'");
            }
            Execute(command);
        }
        return m_path;
    }

private:
    [[noreturn]] void Fail(std::size_t position, const std::string& what) const {
        // The position may equal the length of the text, which gives an empty excerpt; a larger
        // one would make substr throw.
        std::string near(m_text.substr(position, 12));
        std::string message = "Malformed path data at position " + std::to_string(position) + ": " + what;
        if (position >= m_text.size())
            message += " (at the end of the data)";
        else
            message += " (near \"" + near + "\")";
        throw FormatException(message + ".");
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return m_text[m_pos]; }
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    static bool StartsNumber(char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    }
    static bool IsCommand(char c) {
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'M': case 'L': case 'H': case 'V': case 'C': case 'S': case 'Q': case 'T': case 'A': case 'Z':
            return true;
        default:
            return false;
        }
    }

    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) ++m_pos;
    }

    // White space with at most one comma between two arguments.
    void SkipSeparator() {
        SkipSpace();
        if (!AtEnd() && Peek() == ',') {
            ++m_pos;
            SkipSpace();
        }
    }

    void ReadFillRule() {
        const std::size_t start = m_pos;
        ++m_pos;
        // The digit must follow the letter directly, so "F 1" is refused.
        if (AtEnd() || (Peek() != '0' && Peek() != '1'))
            Fail(start, "the fill-rule prefix must be F0 (even-odd) or F1 (non-zero)");
        m_path.setFillRule(Peek() == '1' ? Qt::WindingFill : Qt::OddEvenFill);
        ++m_pos;
    }

    // Finds the extent of the number by hand, then converts exactly that range. A leading argument
    // is the first one of a segment, before which no comma is accepted.
    double Number(bool leading) {
        if (!leading) SkipSeparator();
        else SkipSpace();
        const std::size_t start = m_pos;
        std::size_t p = m_pos;
        auto digit = [&](std::size_t i) { return i < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[i])); };
        // A sign is taken only here or in an exponent, so "10-5" reads as 10 and then -5. Likewise
        // "1.5.5" reads as 1.5 and then .5.
        if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-')) ++p;
        bool digits = false;
        while (digit(p)) { ++p; digits = true; }
        if (p < m_text.size() && m_text[p] == '.') {
            ++p;
            while (digit(p)) { ++p; digits = true; }
        }
        // Digits on either side of the point are enough: "5." and ".5" pass, while "-" and "."
        // fail.
        if (!digits) Fail(start, "expected a number");
        if (p < m_text.size() && (m_text[p] == 'e' || m_text[p] == 'E')) {
            std::size_t q = p + 1;
            if (q < m_text.size() && (m_text[q] == '+' || m_text[q] == '-')) ++q;
            if (!digit(q)) Fail(p, "expected the digits of an exponent");
            while (digit(q)) ++q;
            p = q;
        }
        // from_chars refuses a leading '+'.
        std::size_t first = start;
        if (m_text[first] == '+') ++first;
        double value = 0.0;
        const auto result = std::from_chars(m_text.data() + first, m_text.data() + p, value);
        // Also refuses a value too large for a double, such as 1e999.
        if (result.ec != std::errc() || result.ptr != m_text.data() + p || !std::isfinite(value))
            Fail(start, "number out of range");
        // Moved only after success, so a failure is reported at the start of the number.
        m_pos = p;
        return value;
    }

    bool Flag() {
        SkipSeparator();
        if (AtEnd() || (Peek() != '0' && Peek() != '1')) Fail(m_pos, "expected an arc flag (0 or 1)");
        // Takes a single character, so flags may be packed together: "0110" gives the flags 0 and
        // 1 and leaves 10 as the x coordinate.
        return m_text[m_pos++] == '1';
    }

    QPointF Point(bool relative, bool leading) {
        // Separate statements fix the reading order to x before y, which the operands of one
        // expression would not guarantee.
        const double x = Number(leading);
        const double y = Number(false);
        return relative ? m_current + QPointF(x, y) : QPointF(x, y);
    }

    void Execute(char command) {
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        // Collected locally because a smooth segment must still see the kind of the segment before
        // it while it runs.
        bool cubic = false;
        bool quadratic = false;
        switch (kind) {
        case 'M': {
            m_current = Point(relative, true);
            // Remembered as the point to which a close command returns.
            m_start = m_current;
            m_path.moveTo(m_current);
            break;
        }
        case 'L':
            m_current = Point(relative, true);
            m_path.lineTo(m_current);
            break;
        case 'H': {
            const double x = Number(true);
            m_current.setX(relative ? m_current.x() + x : x);
            m_path.lineTo(m_current);
            break;
        }
        case 'V': {
            const double y = Number(true);
            m_current.setY(relative ? m_current.y() + y : y);
            m_path.lineTo(m_current);
            break;
        }
        case 'C':
            // The argument is evaluated before the call, so the first control point is read before
            // the other two.
            CubicTo(Point(relative, true), relative, false);
            cubic = true;
            break;
        case 'S':
            CubicTo(SmoothControl(m_lastCubic), relative, true);
            cubic = true;
            break;
        case 'Q':
            QuadTo(Point(relative, true), relative);
            quadratic = true;
            break;
        case 'T':
            // After "M0,0 Q5,10 10,0" the control point for T is 2 * (10, 0) - (5, 10) = (15,
            // -10). QuadTo keeps that point, so a further T reflects it again.
            QuadTo(SmoothControl(m_lastQuadratic), relative, true);
            quadratic = true;
            break;
        case 'A': {
            const double rx = Number(true);
            const double ry = Number(false);
            const double rotation = Number(false);
            const bool largeArc = Flag();
            const bool sweep = Flag();
            const QPointF end = Point(relative, false);
            ArcTo(rx, ry, rotation, largeArc, sweep, end);
            // Set only after the call, because ArcTo takes its starting point from m_current.
            m_current = end;
            break;
        }
        case 'Z':
            m_path.closeSubpath();
            // The next drawing command starts a new figure at the closed figure's start; the painter
            // path begins that figure by itself.
            m_current = m_start;
            // A smooth segment right after a close has nothing to reflect and uses the current
            // point.
            m_lastCubic = m_lastQuadratic = false;
            return;
        }
        m_lastCubic = cubic;
        m_lastQuadratic = quadratic;
    }

    // The first control point of a smooth segment: the last one reflected about the current point
    // when the segment before was of the same kind, otherwise the current point.
    QPointF SmoothControl(bool afterSameKind) const { return afterSameKind ? 2 * m_current - m_control : m_current; }

    // Reads the second control point and the end of a cubic segment; the second control point is
    // kept for a smooth segment that follows.
    void CubicTo(QPointF c1, bool relative, bool leading) {
        // Both points are read before m_current moves, so in relative form they are offsets from
        // the start of the segment.
        const QPointF c2 = Point(relative, leading);
        const QPointF end = Point(relative, false);
        m_path.cubicTo(c1, c2, end);
        m_control = c2;
        m_current = end;
    }

    // Reads the end of a quadratic segment; its control point is kept for a smooth segment that follows.
    void QuadTo(QPointF c, bool relative, bool leading = false) {
        const QPointF end = Point(relative, leading);
        m_path.quadTo(c, end);
        m_control = c;
        m_current = end;
    }

    // Elliptical arc from the current point, converted to cubic segments of at most a quarter turn
    // (endpoint to centre parameterisation, with radii enlarged when they cannot span the chord).
    void ArcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, QPointF end) {
        const QPointF start = m_current;
        // Without a chord the centre formula below would divide by zero, so nothing is drawn.
        if (start == end) return;
        rx = std::abs(rx);
        ry = std::abs(ry);
        // A flat ellipse would also divide by zero; it is drawn as a straight line.
        if (rx == 0.0 || ry == 0.0) {
            m_path.lineTo(end);
            return;
        }
        const double phi = rotationDegrees * std::numbers::pi / 180.0;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        const double dx = (start.x() - end.x()) / 2.0;
        const double dy = (start.y() - end.y()) / 2.0;
        // Half the chord, turned into the ellipse's own axes, so that the centre can be found as
        // for an unrotated ellipse.
        const double x1 = cosPhi * dx + sinPhi * dy;
        const double y1 = -sinPhi * dx + cosPhi * dy;
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        // Above 1 the radii are too short. For radii of 5 and a chord of 20, lambda is 100 / 25 =
        // 4, so both double to 10 and just reach.
        if (lambda > 1.0) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double rx2 = rx * rx, ry2 = ry * ry, x12 = x1 * x1, y12 = y1 * y1;
        double radicand = (rx2 * ry2 - rx2 * y12 - ry2 * x12) / (rx2 * y12 + ry2 * x12);
        // After enlarging, the exact value is 0, but rounding can push it slightly below, and the
        // square root would be NaN.
        if (radicand < 0.0) radicand = 0.0;
        // Two centres fit the chord, and the flags pick one. From (0, 0) to (10, 10) with radii
        // 10, a small arc and sweep set, the coefficient is 1 and the centre (0, 10).
        const double coefficient = (largeArc == sweep ? -1.0 : 1.0) * std::sqrt(radicand);
        const double cxp = coefficient * rx * y1 / ry;
        const double cyp = -coefficient * ry * x1 / rx;
        const double cx = cosPhi * cxp - sinPhi * cyp + (start.x() + end.x()) / 2.0;
        const double cy = sinPhi * cxp + cosPhi * cyp + (start.y() + end.y()) / 2.0;

        const double theta1 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
        const double theta2 = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx);
        double delta = theta2 - theta1;
        // Sweep set means increasing angles and sweep clear means decreasing ones. In that example
        // the angles run from -90 to 0 degrees, so the 90 degree difference stands.
        if (sweep && delta < 0) delta += 2 * std::numbers::pi;
        if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;

        // The small allowance stops rounding from splitting an exact quarter turn in two, and the
        // minimum of 1 prevents a division by zero for a tiny arc.
        const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
        const double step = delta / segments;
        // Handle length, relative to the tangent, that makes a cubic follow the arc: about 0.552
        // for a quarter turn. It is negative for decreasing angles, which turns the handles into
        // the direction of travel.
        const double t = 4.0 / 3.0 * std::tan(step / 4.0);
        auto pointAt = [&](double a) {
            return QPointF(cx + rx * std::cos(a) * cosPhi - ry * std::sin(a) * sinPhi,
                           cy + rx * std::cos(a) * sinPhi + ry * std::sin(a) * cosPhi);
        };
        // The derivative of pointAt by angle.
        auto tangentAt = [&](double a) {
            return QPointF(-rx * std::sin(a) * cosPhi - ry * std::cos(a) * sinPhi,
                           -rx * std::sin(a) * sinPhi + ry * std::cos(a) * cosPhi);
        };
        double a = theta1;
        QPointF from = start;
        for (int i = 0; i < segments; ++i) {
            const double b = a + step;
            // The last piece ends on the given point itself, so rounding leaves no gap before the
            // next segment.
            const QPointF to = i + 1 == segments ? end : pointAt(b);
            m_path.cubicTo(from + t * tangentAt(a), to - t * tangentAt(b), to);
            from = to;
            a = b;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    QPainterPath m_path;
    QPointF m_current;
    QPointF m_start;
    // Meaningful only while one of the two flags below is set.
    QPointF m_control;
    bool m_lastCubic = false;
    bool m_lastQuadratic = false;
};

} // namespace

QPainterPath ParsePathGeometry(std::string_view markup) {
    // A new reader for each call, so no state passes from one markup to the next.
    return PathReader(markup).Read();
}

} // namespace Lumo::PresentationServices
