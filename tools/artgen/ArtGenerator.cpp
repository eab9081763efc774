// Draws the chart glyphs and the application icons from strokes and writes their path markup into
// the source files that the chart and control libraries compile. The artwork is designed here as
// centre lines (lines, arcs, circles, curves) plus a few solid shapes; each figure is widened with
// one pen, merged into non-overlapping outlines and written as path markup. Run it after changing a
// drawing and commit the files it writes.
//
//     orrivel-artgen <repository folder>
#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Centre lines to be widened with the pen, and shapes filled as they are.
struct Sketch {
    QPainterPath lines;
    QPainterPath solids;

    void Line(double x1, double y1, double x2, double y2) {
        lines.moveTo(x1, y1);
        lines.lineTo(x2, y2);
    }
    void Poly(std::initializer_list<QPointF> points, bool closed = false) {
        auto it = points.begin();
        lines.moveTo(*it);
        for (++it; it != points.end(); ++it) lines.lineTo(*it);
        if (closed) lines.closeSubpath();
    }
    void Circle(double cx, double cy, double r) { lines.addEllipse(QPointF(cx, cy), r, r); }
    void Disk(double cx, double cy, double r) {
        QPainterPath disk;
        disk.addEllipse(QPointF(cx, cy), r, r);
        Solid(disk);
    }
    // A filled shape, read with its own fill rule.
    void Solid(const QPainterPath& shape) { solids = solids.united(shape); }
    // Angles in degrees, 0 at three o'clock, counter-clockwise on screen.
    void Arc(double cx, double cy, double rx, double ry, double start, double sweep) {
        const QRectF box(cx - rx, cy - ry, 2 * rx, 2 * ry);
        lines.arcMoveTo(box, start);
        lines.arcTo(box, start, sweep);
    }
    void Move(double x, double y) { lines.moveTo(x, y); }
    void To(double x, double y) { lines.lineTo(x, y); }
    void Curve(double c1x, double c1y, double c2x, double c2y, double x, double y) {
        lines.cubicTo(c1x, c1y, c2x, c2y, x, y);
    }
};

// Boolean operations flatten curves with a fixed absolute tolerance, so the work is done at this
// magnification and shrunk back afterwards.
constexpr double kWorkScale = 40.0;

QPainterPath Widen(const Sketch& sketch, double width, const QTransform& place) {
    const QTransform work = place * QTransform::fromScale(kWorkScale, kWorkScale);
    QPainterPathStroker stroker;
    stroker.setWidth(width * kWorkScale);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath outline;
    if (!sketch.lines.isEmpty()) outline = stroker.createStroke(work.map(sketch.lines));
    outline.setFillRule(Qt::WindingFill);
    const QPainterPath solids = work.map(sketch.solids);
    QPainterPath merged = QPainterPath().united(outline).united(solids).simplified();
    return QTransform::fromScale(1 / kWorkScale, 1 / kWorkScale).map(merged);
}

double Distance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    if (len2 == 0) return std::hypot(p.x() - a.x(), p.y() - a.y());
    double t = QPointF::dotProduct(p - a, ab) / len2;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * ab;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Drops points that lie within the tolerance of the line through their neighbours.
void Reduce(const QPolygonF& in, int first, int last, double tolerance, std::vector<bool>& keep) {
    double worst = -1;
    int index = -1;
    for (int i = first + 1; i < last; ++i) {
        const double d = Distance(in[i], in[first], in[last]);
        if (d > worst) {
            worst = d;
            index = i;
        }
    }
    if (index >= 0 && worst > tolerance) {
        keep[index] = true;
        Reduce(in, first, index, tolerance, keep);
        Reduce(in, index, last, tolerance, keep);
    }
}

QPolygonF Reduce(QPolygonF polygon, double tolerance) {
    if (polygon.size() > 1 && polygon.first() == polygon.last()) polygon.removeLast();
    if (polygon.size() < 4) return polygon;
    // Split the ring at its farthest point from the first so that both halves are open chains.
    int far = 0;
    double best = -1;
    for (int i = 1; i < polygon.size(); ++i) {
        const double d = std::hypot(polygon[i].x() - polygon[0].x(), polygon[i].y() - polygon[0].y());
        if (d > best) { best = d; far = i; }
    }
    QPolygonF ring = polygon;
    ring.append(polygon[0]);
    std::vector<bool> keep(ring.size(), false);
    keep[0] = keep[far] = keep[ring.size() - 1] = true;
    Reduce(ring, 0, far, tolerance, keep);
    Reduce(ring, far, static_cast<int>(ring.size()) - 1, tolerance, keep);
    QPolygonF out;
    for (int i = 0; i + 1 < ring.size(); ++i)
        if (keep[i]) out.append(ring[i]);
    return out;
}

double SignedArea(const QPolygonF& p) {
    double a = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF& u = p[i];
        const QPointF& v = p[(i + 1) % p.size()];
        a += u.x() * v.y() - v.x() * u.y();
    }
    return a / 2;
}

// The outline's contours, reduced, each turned so that contours nested an even number of times run
// one way and holes the other: the same figure then fills alike under both fill rules.
std::vector<QPolygonF> Contours(const QPainterPath& outline, double tolerance) {
    std::vector<QPolygonF> contours;
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        QPolygonF reduced = Reduce(polygon, tolerance);
        if (reduced.size() >= 3 && std::abs(SignedArea(reduced)) > tolerance * tolerance) contours.push_back(reduced);
    }
    for (std::size_t i = 0; i < contours.size(); ++i) {
        int depth = 0;
        for (std::size_t j = 0; j < contours.size(); ++j)
            if (i != j && contours[j].containsPoint(contours[i][0], Qt::OddEvenFill)) ++depth;
        const bool wantPositive = depth % 2 == 0;
        if ((SignedArea(contours[i]) > 0) != wantPositive) std::reverse(contours[i].begin(), contours[i].end());
    }
    return contours;
}

std::string Number(double v, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    std::string s = buffer;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string Markup(const std::vector<QPolygonF>& contours, int decimals, bool nonZero) {
    std::string out = nonZero ? "F1 " : "";
    for (const QPolygonF& c : contours) {
        out.append("M").append(Number(c[0].x(), decimals)).append(",").append(Number(c[0].y(), decimals)).append(" L");
        for (int i = 1; i < c.size(); ++i) {
            out += Number(c[i].x(), decimals) + "," + Number(c[i].y(), decimals);
            out += i + 1 < c.size() ? " " : "";
        }
        out += "Z";
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Chart glyphs: drawn in a 100 x 100 box. Every glyph but the four angles is scaled so that its
// widened outline's longer side is kGlyphExtent, which keeps the apparent pen weight the same on
// the wheel (where each glyph's longer side is scaled to the glyph size).

constexpr double kGlyphPen = 7.5;
constexpr double kGlyphExtent = 84.0;

struct GlyphArt {
    const char* key;
    std::function<void(Sketch&)> draw;
    bool fitted = true;  // scaled to kGlyphExtent (the angles are drawn at their final size)
    bool nonZero = false;
};

void Cross(Sketch& s, double x, double top, double bottom, double barY, double halfWidth) {
    s.Line(x, top, x, bottom);
    s.Line(x - halfWidth, barY, x + halfWidth, barY);
}

// A crescent with its back to the right and its horns to the left, as two arcs.
void Crescent(Sketch& s, double cx, double cy, double r, double inner) {
    const double hornAngle = 128.0 * M_PI / 180.0;
    const double hx = cx + r * std::cos(hornAngle);
    const double hy = r * std::sin(hornAngle);
    // Inner arc: centre on the axis at a, through both horns and through (cx + inner, cy).
    const double right = cx + inner;
    const double a = (right * right - hx * hx - hy * hy) / (2 * (right - hx));
    const double r2 = right - a;
    const double innerAngle = std::atan2(hy, hx - a) * 180.0 / M_PI;
    s.Arc(cx, cy, r, r, 128.0, -256.0);
    QPainterPath& p = s.lines;
    const QRectF box(a - r2, cy - r2, 2 * r2, 2 * r2);
    p.arcTo(box, -innerAngle, 2 * innerAngle);
    p.closeSubpath();
}

void SolidCrescent(Sketch& s, double cx, double cy, double r, double inner) {
    Sketch t;
    Crescent(t, cx, cy, r, inner);
    s.Solid(t.lines);
    s.lines.addPath(t.lines);
}

// An "m" of two arches over three legs, the third leg left for the caller to finish.
void EmArches(Sketch& s, double left, double top, double step, double bottom, double thirdLegBottom) {
    s.Move(left - 6, top + 2);
    s.Curve(left - 2, top, left, top + 4, left, top + 10);
    s.To(left, bottom);
    for (int i = 0; i < 2; ++i) {
        const double x = left + i * step;
        s.Move(x, top + 14);
        s.Curve(x, top - 4, x + step, top - 4, x + step, top + 14);
        s.To(x + step, i == 0 ? bottom : thirdLegBottom);
    }
}

std::vector<GlyphArt> Glyphs() {
    std::vector<GlyphArt> g;
    // Signs.
    g.push_back({"ChartAriesGlyph", [](Sketch& s) {
        s.Move(50, 88);
        s.Curve(50, 56, 46, 22, 30, 20);
        s.Curve(18, 18, 12, 28, 13, 37);
        s.Curve(14, 45, 19, 50, 25, 51);
        s.Move(50, 88);
        s.Curve(50, 56, 54, 22, 70, 20);
        s.Curve(82, 18, 88, 28, 87, 37);
        s.Curve(86, 45, 81, 50, 75, 51);
    }});
    g.push_back({"ChartTaurusGlyph", [](Sketch& s) {
        s.Circle(50, 64, 23);
        s.Move(14, 14);
        s.Curve(20, 34, 34, 41, 50, 41);
        s.Curve(66, 41, 80, 34, 86, 14);
    }});
    g.push_back({"ChartGeminiGlyph", [](Sketch& s) {
        s.Move(16, 14);
        s.Curve(36, 24, 64, 24, 84, 14);
        s.Move(16, 86);
        s.Curve(36, 76, 64, 76, 84, 86);
        s.Line(37, 21, 37, 79);
        s.Line(63, 21, 63, 79);
    }});
    g.push_back({"ChartCancerGlyph", [](Sketch& s) {
        s.Circle(27, 38, 11);
        s.Move(27, 27);
        s.Curve(46, 17, 72, 16, 88, 30);
        s.Circle(73, 62, 11);
        s.Move(73, 73);
        s.Curve(54, 83, 28, 84, 12, 70);
    }});
    g.push_back({"ChartLeoGlyph", [](Sketch& s) {
        s.Circle(28, 64, 12);
        s.Move(38, 57);
        s.Curve(28, 34, 34, 14, 55, 14);
        s.Curve(76, 14, 81, 32, 73, 50);
        s.Curve(65, 67, 62, 84, 74, 87);
        s.Curve(81, 89, 86, 85, 88, 79);
    }});
    g.push_back({"ChartVirgoGlyph", [](Sketch& s) {
        EmArches(s, 18, 18, 20, 82, 76);
        s.Move(58, 46);
        s.Curve(66, 30, 88, 32, 84, 54);
        s.Curve(81, 72, 66, 84, 60, 98);
    }});
    g.push_back({"ChartLibraGlyph", [](Sketch& s) {
        s.Line(12, 84, 88, 84);
        s.Move(12, 66);
        s.To(33, 66);
        s.Curve(22, 56, 26, 28, 50, 28);
        s.Curve(74, 28, 78, 56, 67, 66);
        s.To(88, 66);
    }});
    g.push_back({"ChartScorpioGlyph", [](Sketch& s) {
        EmArches(s, 14, 18, 21, 80, 74);
        s.Move(56, 74);
        s.Curve(56, 86, 68, 90, 84, 80);
        s.Poly({{72, 78}, {86, 79}, {83, 66}});
    }});
    g.push_back({"ChartSagittariusGlyph", [](Sketch& s) {
        s.Line(16, 84, 84, 16);
        s.Poly({{56, 16}, {84, 16}, {84, 44}});
        s.Line(28, 46, 54, 72);
    }});
    g.push_back({"ChartCapricornGlyph", [](Sketch& s) {
        s.Move(10, 24);
        s.Curve(16, 20, 21, 24, 23, 31);
        s.To(36, 76);
        s.To(48, 32);
        s.Curve(51, 20, 62, 20, 62, 32);
        s.To(62, 72);
        s.Curve(62, 88, 86, 90, 86, 73);
        s.Curve(86, 58, 68, 56, 62, 70);
        s.Curve(58, 82, 50, 92, 38, 94);
    }});
    g.push_back({"ChartAquariusGlyph", [](Sketch& s) {
        for (double y : {36.0, 66.0})
            s.Poly({{10, y + 7}, {23.3, y - 7}, {36.7, y + 7}, {50, y - 7}, {63.3, y + 7}, {76.7, y - 7}, {90, y + 7}});
    }});
    g.push_back({"ChartPiscesGlyph", [](Sketch& s) {
        s.Move(18, 12);
        s.Curve(42, 30, 42, 70, 18, 88);
        s.Move(82, 12);
        s.Curve(58, 30, 58, 70, 82, 88);
        s.Line(24, 50, 76, 50);
    }});
    // Chart angles: capital letter pairs, wide and low, drawn at their final size.
    auto letters = [](const char* text) {
        return [text](Sketch& s) {
            const double top = 50 - 15.25, bottom = 50 + 15.25, h = bottom - top;
            const double w = 32, gap = 12;
            const int n = 2;
            const double total = n * w + (n - 1) * gap;
            double x = 50 - total / 2;
            for (const char* c = text; *c; ++c, x += w + gap) {
                switch (*c) {
                case 'A':
                    s.Poly({{x, bottom}, {x + w / 2, top}, {x + w, bottom}});
                    s.Line(x + w * 0.22, top + h * 0.66, x + w * 0.78, top + h * 0.66);
                    break;
                case 'C':
                    s.Arc(x + h / 2 + 1, 50, h / 2 + 1, h / 2, 50, 260);
                    break;
                case 'M':
                    s.Poly({{x, bottom}, {x, top}, {x + w / 2, bottom - h * 0.3}, {x + w, top}, {x + w, bottom}});
                    break;
                case 'D':
                    s.Move(x, top);
                    s.To(x + w * 0.4, top);
                    s.Curve(x + w * 1.05, top, x + w * 1.05, bottom, x + w * 0.4, bottom);
                    s.To(x, bottom);
                    s.lines.closeSubpath();
                    break;
                case 'I':
                    s.Line(x + w / 2, top, x + w / 2, bottom);
                    s.Line(x, top, x + w, top);
                    s.Line(x, bottom, x + w, bottom);
                    break;
                }
            }
        };
    };
    g.push_back({"ChartAscGlyph", letters("AC"), false});
    g.push_back({"ChartMcGlyph", letters("MC"), false});
    g.push_back({"ChartDscGlyph", letters("DC"), false});
    g.push_back({"ChartIcGlyph", letters("IC"), false});
    // Bodies.
    g.push_back({"ChartSunGlyph", [](Sketch& s) {
        s.Circle(50, 50, 40);
        s.Disk(50, 50, 8);
    }});
    g.push_back({"ChartMoonGlyph", [](Sketch& s) { Crescent(s, 46, 50, 40, 16); }});
    g.push_back({"ChartMercuryGlyph", [](Sketch& s) {
        s.Arc(50, 12, 15, 13, 180, 180);
        s.Circle(50, 45, 17);
        Cross(s, 50, 62, 94, 80, 14);
    }});
    g.push_back({"ChartVenusGlyph", [](Sketch& s) {
        s.Circle(50, 33, 21);
        Cross(s, 50, 54, 94, 76, 17);
    }});
    g.push_back({"ChartEarthGlyph", [](Sketch& s) {
        s.Circle(50, 50, 40);
        s.Line(10, 50, 90, 50);
        s.Line(50, 10, 50, 90);
    }});
    g.push_back({"ChartMarsGlyph", [](Sketch& s) {
        s.Circle(40, 60, 24);
        s.Line(57, 43, 84, 16);
        s.Poly({{58, 16}, {84, 16}, {84, 42}});
    }});
    g.push_back({"ChartJupiterGlyph", [](Sketch& s) {
        s.Move(18, 30);
        s.Curve(19, 12, 47, 10, 47, 29);
        s.Curve(47, 44, 30, 58, 16, 68);
        s.To(86, 68);
        s.Line(66, 14, 66, 90);
    }});
    g.push_back({"ChartSaturnGlyph", [](Sketch& s) {
        s.Line(34, 10, 34, 64);
        s.Line(20, 24, 48, 24);
        s.Move(34, 52);
        s.Curve(40, 36, 68, 34, 68, 52);
        s.Curve(68, 66, 54, 72, 57, 84);
        s.Curve(59, 92, 71, 94, 76, 85);
    }});
    g.push_back({"ChartUranusGlyph", [](Sketch& s) {
        s.Line(24, 12, 24, 58);
        s.Line(76, 12, 76, 58);
        s.Line(24, 35, 76, 35);
        s.Line(50, 12, 50, 68);
        s.Circle(50, 80, 11);
        s.Disk(50, 80, 3);
    }});
    g.push_back({"ChartNeptuneGlyph", [](Sketch& s) {
        s.Move(18, 16);
        s.Curve(18, 48, 34, 58, 50, 58);
        s.Curve(66, 58, 82, 48, 82, 16);
        Cross(s, 50, 14, 92, 76, 16);
        s.Poly({{10, 26}, {18, 14}, {26, 26}});
        s.Poly({{74, 26}, {82, 14}, {90, 26}});
        s.Poly({{42, 24}, {50, 12}, {58, 24}});
    }});
    g.push_back({"ChartPlutoGlyph", [](Sketch& s) {
        s.Arc(50, 30, 26, 26, 180, 180);
        s.Circle(50, 24, 10);
        Cross(s, 50, 56, 94, 78, 16);
    }});
    // Nodes: a horseshoe open at the bottom with a circle at each foot; the true node's circles are
    // solid, the mean node's hollow.
    auto node = [](bool solid) {
        return [solid](Sketch& s) {
            s.Move(30, 70);
            s.Curve(6, 52, 14, 14, 50, 14);
            s.Curve(86, 14, 94, 52, 70, 70);
            for (double x : {25.0, 75.0}) {
                if (solid) s.Disk(x, 78, 12);
                else s.Circle(x, 78, 10);
            }
        };
    };
    g.push_back({"ChartNorthNodeGlyph", node(true)});
    g.push_back({"ChartMeanNorthNodeGlyph", node(false)});
    // Apogees (black moon): a crescent over a cross; the mean apogee's crescent is solid, the
    // osculating apogee's hollow.
    g.push_back({"ChartLunarApogeeGlyph", [](Sketch& s) {
        Crescent(s, 47, 30, 28, 6);
        Cross(s, 50, 58, 96, 78, 16);
    }});
    g.push_back({"ChartMeanLunarApogeeGlyph", [](Sketch& s) {
        SolidCrescent(s, 47, 30, 28, 6);
        Cross(s, 50, 58, 96, 78, 16);
    }});
    // Asteroids: each emblem over a cross.
    g.push_back({"ChartVestaGlyph", [](Sketch& s) {
        s.Poly({{22, 18}, {50, 66}, {78, 18}});
        s.Line(18, 84, 82, 84);
    }});
    g.push_back({"ChartJunoGlyph", [](Sketch& s) {
        const double cx = 50, cy = 30, r = 20;
        s.Line(cx, cy - r, cx, cy + r);
        for (double a : {30.0, 150.0}) {
            const double rad = a * M_PI / 180;
            s.Line(cx - r * std::cos(rad), cy + r * std::sin(rad), cx + r * std::cos(rad), cy - r * std::sin(rad));
        }
        Cross(s, 50, 50, 94, 76, 16);
    }});
    g.push_back({"ChartCeresGlyph", [](Sketch& s) {
        s.Arc(50, 33, 20, 20, 160, -250);
        Cross(s, 50, 53, 94, 76, 16);
    }});
    g.push_back({"ChartPallasGlyph", [](Sketch& s) {
        s.Poly({{50, 8}, {70, 32}, {50, 56}, {30, 32}}, true);
        Cross(s, 50, 56, 94, 76, 16);
    }});
    // Centaurs.
    g.push_back({"ChartChironGlyph", [](Sketch& s) {
        s.Circle(46, 78, 13);
        s.Line(46, 65, 46, 8);
        s.Line(46, 40, 72, 12);
        s.Line(46, 40, 70, 62);
    }});
    g.push_back({"ChartPholusGlyph", [](Sketch& s) {
        s.Move(26, 10);
        s.Curve(26, 32, 36, 40, 50, 40);
        s.Curve(64, 40, 74, 32, 74, 10);
        s.Line(50, 40, 50, 66);
        s.Disk(50, 80, 15);
    }});
    // Tenet: a ring holding a letter T.
    g.push_back({"ChartTenetGlyph", [](Sketch& s) {
        s.Circle(50, 50, 40);
        s.Line(30, 33, 70, 33);
        s.Line(50, 33, 50, 72);
    }});
    // Uranian points.
    g.push_back({"ChartCupidoGlyph", [](Sketch& s) {
        s.Circle(50, 26, 15);
        Cross(s, 50, 41, 94, 70, 20);
        s.Move(30, 70);
        s.Curve(24, 60, 26, 50, 34, 44);
    }, true, true});
    g.push_back({"ChartHadesGlyph", [](Sketch& s) {
        s.Circle(50, 30, 20);
        s.Line(50, 50, 50, 88);
        s.Line(28, 88, 72, 88);
    }, true, true});
    g.push_back({"ChartZeusGlyph", [](Sketch& s) {
        s.Line(50, 12, 50, 92);
        s.Poly({{32, 32}, {50, 12}, {68, 32}});
        s.Poly({{30, 78}, {50, 60}, {70, 78}});
    }, true, true});
    g.push_back({"ChartKronosGlyph", [](Sketch& s) {
        s.Poly({{24, 44}, {20, 12}, {36, 28}, {50, 10}, {64, 28}, {80, 12}, {76, 44}}, true);
        Cross(s, 50, 44, 94, 70, 18);
    }, true, true});
    g.push_back({"ChartApollonGlyph", [](Sketch& s) {
        s.Circle(50, 72, 16);
        s.Line(50, 56, 50, 10);
        s.Line(24, 24, 76, 24);
        s.Line(30, 40, 70, 40);
    }, true, true});
    g.push_back({"ChartAdmetosGlyph", [](Sketch& s) {
        s.Poly({{28, 12}, {72, 12}, {72, 50}, {28, 50}}, true);
        s.Line(50, 12, 50, 50);
        Cross(s, 50, 50, 92, 72, 18);
    }, true, true});
    g.push_back({"ChartVulkanusGlyph", [](Sketch& s) {
        s.Poly({{22, 14}, {50, 56}, {78, 14}});
        s.Line(50, 56, 50, 94);
        s.Line(30, 70, 70, 70);
        s.Line(34, 84, 66, 84);
    }, true, true});
    g.push_back({"ChartPoseidonGlyph", [](Sketch& s) {
        s.Line(50, 12, 50, 70);
        s.Move(24, 12);
        s.To(24, 30);
        s.Curve(24, 40, 34, 44, 50, 44);
        s.Curve(66, 44, 76, 40, 76, 30);
        s.To(76, 12);
        s.Circle(50, 80, 11);
    }, true, true});
    return g;
}

QPainterPath DrawGlyph(const GlyphArt& art) {
    Sketch sketch;
    art.draw(sketch);
    QTransform place;
    QPainterPath outline = Widen(sketch, kGlyphPen, place);
    if (art.fitted) {
        // Scale the centre lines so that the widened outline's longer side comes out right.
        for (int pass = 0; pass < 3; ++pass) {
            const QRectF box = outline.boundingRect();
            const double longer = std::max(box.width(), box.height());
            const double factor = (kGlyphExtent - kGlyphPen) / (longer - kGlyphPen);
            place = place * QTransform::fromTranslate(-50, -50) * QTransform::fromScale(factor, factor) *
                    QTransform::fromTranslate(50, 50);
            outline = Widen(sketch, kGlyphPen, place);
        }
    }
    const QRectF box = outline.boundingRect();
    return QTransform::fromTranslate(50 - box.center().x(), 50 - box.center().y()).map(outline);
}

// ---------------------------------------------------------------------------------------------
// Application icons: drawn on a 512 x 512 grid with a heavier pen.

constexpr double kIconPen = 40.0;

struct IconArt {
    const char* key;
    std::function<void(Sketch&)> draw;
};

void Gear(Sketch& s, double cx, double cy, double rOuter, double rRoot, int teeth, double hole) {
    QPainterPath gear;
    const int steps = teeth * 4;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * M_PI * i / steps + M_PI / steps;
        const double r = (i % 4 == 0 || i % 4 == 1) ? rOuter : rRoot;
        const QPointF p(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0) gear.moveTo(p);
        else gear.lineTo(p);
    }
    gear.closeSubpath();
    QPainterPathStroker rounder;
    rounder.setWidth(rOuter * 0.12);
    rounder.setJoinStyle(Qt::RoundJoin);
    QPainterPath body = gear.united(rounder.createStroke(gear));
    QPainterPath cut;
    cut.addEllipse(QPointF(cx, cy), hole, hole);
    s.Solid(body.subtracted(cut));
}

std::vector<IconArt> Icons() {
    std::vector<IconArt> icons;
    icons.push_back({"AppIconGeometry", [](Sketch& s) {
        // The star: long points along the rising diagonal, short ones across it; hollow middle.
        QPainterPath star;
        const double c = 256;
        const QPointF u(std::sqrt(0.5), -std::sqrt(0.5)), v(std::sqrt(0.5), std::sqrt(0.5));
        auto at = [&](double a, double b) { return QPointF(c, c) + a * u + b * v; };
        star.moveTo(at(236, 0));
        star.lineTo(at(34, 34));
        star.lineTo(at(0, 130));
        star.lineTo(at(-34, 34));
        star.lineTo(at(-236, 0));
        star.lineTo(at(-34, -34));
        star.lineTo(at(0, -130));
        star.lineTo(at(34, -34));
        star.closeSubpath();
        QPainterPath middle;
        middle.addEllipse(QPointF(c, c), 30, 30);
        // A thin gap separates the star from the ring where they cross.
        QPainterPathStroker halo;
        halo.setWidth(36);
        halo.setJoinStyle(Qt::MiterJoin);
        s.Solid(star.subtracted(middle));
        Sketch ring;
        ring.Circle(256, 256, 150);
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 2;
            ring.Line(256 + 150 * std::cos(a), 256 + 150 * std::sin(a), 256 + 196 * std::cos(a), 256 + 196 * std::sin(a));
        }
        QPainterPathStroker pen;
        pen.setWidth(28);
        pen.setCapStyle(Qt::RoundCap);
        QPainterPath ringOutline = pen.createStroke(ring.lines).united(QPainterPath());
        ringOutline = ringOutline.subtracted(halo.createStroke(star).united(star));
        s.Solid(ringOutline);
    }});
    icons.push_back({"MundaneChartGeometry", [](Sketch& s) {
        s.Circle(256, 256, 190);
        s.Line(66, 256, 446, 256);
        s.Line(256, 66, 256, 446);
        s.Arc(256, 256, 90, 190, 90, 180);
        s.Arc(256, 256, 90, 190, 270, 180);
        s.Line(96, 160, 416, 160);
        s.Line(96, 352, 416, 352);
    }});
    icons.push_back({"NatalChartGeometry", [](Sketch& s) {
        s.Circle(186, 256, 130);
        s.Circle(326, 256, 130);
    }});
    icons.push_back({"TransitChartGeometry", [](Sketch& s) {
        // Three circles whose centres form a triangle: their overlapping arcs form a trefoil.
        for (int i = 0; i < 3; ++i) {
            const double a = -M_PI / 2 + i * 2 * M_PI / 3;
            s.Circle(256 + 84 * std::cos(a), 276 + 84 * std::sin(a), 120);
        }
    }});
    icons.push_back({"SettingsGeometry", [](Sketch& s) {
        Gear(s, 256, 256, 220, 168, 8, 96);
        s.Circle(256, 256, 48);
    }});
    icons.push_back({"AspectSettingsGeometry", [](Sketch& s) {
        s.Circle(96, 132, 56);
        s.Circle(300, 132, 56);
        s.Line(152, 132, 244, 132);
        Gear(s, 330, 346, 150, 112, 7, 62);
        s.Circle(330, 346, 28);
    }});
    icons.push_back({"LocationGeometry", [](Sketch& s) {
        s.Move(256, 470);
        s.Curve(180, 380, 96, 300, 96, 204);
        s.Curve(96, 112, 168, 44, 256, 44);
        s.Curve(344, 44, 416, 112, 416, 204);
        s.Curve(416, 300, 332, 380, 256, 470);
        s.lines.closeSubpath();
        s.Circle(256, 200, 56);
    }});
    icons.push_back({"BirthGeometry", [](Sketch& s) {
        s.Move(256, 236);
        s.Curve(180, 170, 170, 40, 256, 40);
        s.Curve(342, 40, 332, 170, 256, 236);
        s.Line(256, 236, 256, 480);
        s.Line(110, 260, 402, 260);
    }});
    icons.push_back({"ToggleGeometry", [](Sketch& s) {
        s.Move(160, 140);
        s.To(352, 140);
        s.Arc(352, 256, 116, 116, 90, -180);
        s.To(160, 372);
        s.Arc(160, 256, 116, 116, 270, -180);
        s.lines.closeSubpath();
        s.Disk(160, 256, 80);
    }});
    icons.push_back({"InformationDialogGeometry", [](Sketch& s) {
        s.Circle(256, 256, 200);
        s.Disk(256, 150, 30);
        s.Line(256, 230, 256, 380);
        s.Line(220, 230, 256, 230);
        s.Line(220, 380, 292, 380);
    }});
    icons.push_back({"QuestionGeometry", [](Sketch& s) {
        s.Move(150, 170);
        s.Curve(150, 90, 210, 48, 262, 48);
        s.Curve(330, 48, 372, 96, 372, 156);
        s.Curve(372, 230, 260, 244, 260, 320);
        s.To(260, 340);
        s.Disk(260, 440, 30);
    }});
    icons.push_back({"DownloadGeometry", [](Sketch& s) {
        s.Line(256, 48, 256, 360);
        s.Poly({{140, 250}, {256, 366}, {372, 250}});
        s.Line(80, 460, 432, 460);
    }});
    icons.push_back({"CopyItemGeometry", [](Sketch& s) {
        s.Poly({{200, 40}, {460, 40}, {460, 380}, {200, 380}}, true);
        s.Move(140, 132);
        s.To(52, 132);
        s.To(52, 472);
        s.To(312, 472);
        s.To(312, 420);
        for (double y : {120.0, 190.0, 260.0}) s.Line(260, y, 400, y);
    }});
    icons.push_back({"SaveGeometry", [](Sketch& s) {
        s.Poly({{60, 60}, {380, 60}, {452, 132}, {452, 452}, {60, 452}}, true);
        s.Poly({{150, 60}, {150, 170}, {330, 170}, {330, 60}});
        s.Poly({{140, 452}, {140, 300}, {372, 300}, {372, 452}});
    }});
    icons.push_back({"SaveAsGeometry", [](Sketch& s) {
        s.Poly({{40, 120}, {250, 120}, {300, 170}, {300, 380}, {40, 380}}, true);
        s.Poly({{100, 120}, {100, 190}, {220, 190}, {220, 120}});
        s.Poly({{96, 380}, {96, 280}, {244, 280}, {244, 380}});
        s.Line(350, 250, 470, 250);
        s.Poly({{412, 192}, {470, 250}, {412, 308}});
    }});
    icons.push_back({"OpenFolderGeometry", [](Sketch& s) {
        s.Poly({{40, 420}, {40, 90}, {190, 90}, {230, 140}, {400, 140}, {400, 210}});
        s.Poly({{40, 420}, {120, 210}, {472, 210}, {392, 420}}, true);
    }});
    icons.push_back({"ExportGeometry", [](Sketch& s) {
        s.Line(256, 320, 256, 48);
        s.Poly({{150, 154}, {256, 48}, {362, 154}});
        s.Poly({{60, 300}, {60, 452}, {452, 452}, {452, 300}});
    }});
    icons.push_back({"ImportGeometry", [](Sketch& s) {
        s.Line(256, 40, 256, 320);
        s.Poly({{150, 214}, {256, 320}, {362, 214}});
        s.Poly({{60, 300}, {60, 452}, {452, 452}, {452, 300}});
    }});
    icons.push_back({"ExitApplicationGeometry", [](Sketch& s) {
        s.Arc(256, 276, 180, 180, 60, -300);
        s.Line(256, 48, 256, 250);
    }});
    return icons;
}

QPainterPath DrawIcon(const IconArt& art) {
    Sketch sketch;
    art.draw(sketch);
    return Widen(sketch, kIconPen, QTransform());
}

// The time separator: two round dots, each a loop of three cubic segments.
std::string TimeSeparatorMarkup() {
    std::string out;
    struct Dot { double cx, cy, rx, ry; };
    for (const Dot& d : {Dot{255.935, 314.23, 26.845, 26.94}, Dot{255.92, 205.745, 26.86, 26.885}}) {
        const double k = 4.0 / 3.0 * std::tan(M_PI / 6);  // a third of a turn per segment
        auto point = [&](double a) { return QPointF(d.cx + d.rx * std::cos(a), d.cy + d.ry * std::sin(a)); };
        auto tangent = [&](double a) { return QPointF(-d.rx * std::sin(a), d.ry * std::cos(a)); };
        const double start = -M_PI / 2;
        const QPointF p0 = point(start);
        out += "M" + Number(p0.x(), 2) + "," + Number(p0.y(), 2) + " C";
        for (int i = 0; i < 3; ++i) {
            const double a = start + i * 2 * M_PI / 3, b = a + 2 * M_PI / 3;
            const QPointF c1 = point(a) + k * tangent(a), c2 = point(b) - k * tangent(b), e = point(b);
            out += Number(c1.x(), 2) + "," + Number(c1.y(), 2) + " " + Number(c2.x(), 2) + "," + Number(c2.y(), 2) +
                   " " + Number(e.x(), 2) + "," + Number(e.y(), 2) + (i < 2 ? " " : "");
        }
        out += "Z";
    }
    return out;
}

std::string Quote(const std::string& s) {
    // Long markup is split into adjacent literals of at most about 100 characters.
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n = std::min<std::size_t>(100, s.size() - i);
        if (i + n < s.size()) {
            const std::size_t space = s.rfind(' ', i + n);
            if (space != std::string::npos && space > i) n = space + 1 - i;
        }
        out += (i ? "\n        \"" : "\"") + s.substr(i, n) + "\"";
        i += n;
    }
    return out.empty() ? "\"\"" : out;
}

bool Write(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    std::printf("wrote %s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrivel-artgen <repository folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string header =
        "// Generated by tools/artgen (orrivel-artgen). Do not edit: change the drawing there and run it again.\n";

    std::string glyphs = header + "#include \"Controls.Charts/ChartGlyphPathData.h\"\n\n"
                                  "namespace Lumo::Controls::Charts {\n\n"
                                  "const std::array<GlyphPathEntry, 46>& ChartGlyphPathData() {\n"
                                  "    static const std::array<GlyphPathEntry, 46> entries{{\n";
    int count = 0;
    for (const GlyphArt& art : Glyphs()) {
        const QPainterPath outline = DrawGlyph(art);
        const std::string markup = Markup(Contours(outline, 0.02), 2, art.nonZero);
        glyphs.append("        {\"").append(art.key).append("\",\n        ").append(Quote(markup)).append("},\n");
        ++count;
    }
    glyphs += "    }};\n    return entries;\n}\n\n} // namespace Lumo::Controls::Charts\n";
    if (count != 46) {
        std::fprintf(stderr, "expected 46 glyphs, drew %d\n", count);
        return 1;
    }

    std::string icons = header + "#include \"Controls.Core/ResourceDictionaries/DrawnIconPathData.h\"\n\n"
                                 "namespace Lumo::Controls::Core {\n\n"
                                 "const std::vector<IconPathEntry>& DrawnIconPathData() {\n"
                                 "    static const std::vector<IconPathEntry> entries{\n";
    for (const IconArt& art : Icons()) {
        const std::string markup = Markup(Contours(DrawIcon(art), 0.15), 1, false);
        icons += "        {\"" + std::string(art.key) + "\",\n        " + Quote(markup) + "},\n";
    }
    icons += "        {\"TimeSeparatorGeometry\",\n        " + Quote(TimeSeparatorMarkup()) + "},\n";
    icons += "    };\n    return entries;\n}\n\n} // namespace Lumo::Controls::Core\n";

    const bool ok = Write(root + "/src/Controls.Charts/ChartGlyphPathData.cpp", glyphs) &&
                    Write(root + "/src/Controls.Core/ResourceDictionaries/DrawnIconPathData.cpp", icons);
    return ok ? 0 : 1;
}
