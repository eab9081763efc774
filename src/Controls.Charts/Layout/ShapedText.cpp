#include "Controls.Charts/Layout/ShapedText.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Lumo::Controls::Charts::Layout {

namespace {

// Fonts are resolved against a device of 72 dots per inch, where one point is one pixel: the only way
// to ask Qt for a fractional pixel size.
const QPaintDevice& PointIsPixelDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

thread_local bool outlinesOnly = false;

} // namespace

ShapedText::OutlinesOnly::OutlinesOnly() : m_before(outlinesOnly) { outlinesOnly = true; }

ShapedText::OutlinesOnly::~OutlinesOnly() { outlinesOnly = m_before; }

QFont ShapedText::MakeFont(const QStringList& families, double pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setStyle(QFont::StyleNormal);
    font.setWeight(QFont::Normal);
    font.setStretch(QFont::Unstretched);
    font.setPointSizeF(std::max(0.01, pixelSize));
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

ShapedText::ShapedText(QString text, const QStringList& families, double pixelSize, BrushPtr foreground)
    : m_text(std::move(text)), m_owner(std::this_thread::get_id()), m_pixelSize(pixelSize), m_scale(std::max(0.0, pixelSize) / BaseSize),
      m_foreground(std::move(foreground)), m_font(MakeFont(families, BaseSize)) {
    QString shaped = m_text;
    shaped.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(shaped, m_font, &PointIsPixelDevice());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    double y = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        // An unbounded line: wheel texts are never wrapped.
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, y));
        if (y == 0) m_baseline = line.ascent();
        m_width = std::max(m_width, line.naturalTextWidth());
        y += line.height();
    }
    m_layout->endLayout();
    m_height = y * m_scale;
    m_width *= m_scale;
    m_baseline *= m_scale;
}

ShapedText::~ShapedText() = default;

bool ShapedText::OnOwnThread() const noexcept { return std::this_thread::get_id() == m_owner; }

void ShapedText::Draw(QPainter& painter, QPointF origin) const {
    const QTransform device = painter.deviceTransform();
    // A font engine shares its face with every engine made from it, and a face loaded by one thread is
    // freed when that thread ends: off the owning thread only the prepared outline is used.
    const bool ownFont = OnOwnThread() && !outlinesOnly;
    std::lock_guard lock(m_lock);
    if (ownFont && device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0 &&
        m_pixelSize > 0) {
        // Upright and unstretched: drawn from the glyph cache at the final pixel size.
        if (!m_sizedRuns) m_sizedRuns = SizedRuns();
        painter.save();
        painter.setPen(QPen(m_foreground ? m_foreground->PaintBrush() : QBrush(Qt::black), 1));
        for (const QGlyphRun& run : *m_sizedRuns) painter.drawGlyphRun(origin, run);
        painter.restore();
        return;
    }
    if (!m_baseOutline) {
        // Making it needs the font, which only the owning thread may use.
        if (!OnOwnThread()) return;
        m_baseOutline = BaseOutline();
    }
    if (m_baseOutline->isEmpty()) return;
    if (device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0 && m_scale > 0) {
        DrawUprightOutline(painter, origin, device);
        return;
    }
    painter.save();
    painter.translate(origin);
    painter.scale(m_scale, m_scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_foreground ? m_foreground->PaintBrush() : QBrush(Qt::black));
    painter.drawPath(*m_baseOutline);
    painter.restore();
}

void ShapedText::DrawUprightOutline(QPainter& painter, QPointF origin, const QTransform& device) const {
    // Sub-pixel places in eighths of a device pixel: closer than smoothing can show.
    constexpr int Phases = 8;
    const double scale = device.m11();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF at = device.map(origin);
    double left = std::floor(at.x());
    double top = std::floor(at.y());
    int phaseX = static_cast<int>(std::lround((at.x() - left) * Phases));
    int phaseY = static_cast<int>(std::lround((at.y() - top) * Phases));
    if (phaseX == Phases) phaseX = 0, left += 1;
    if (phaseY == Phases) phaseY = 0, top += 1;
    auto found = std::find_if(m_outlineImages.begin(), m_outlineImages.end(), [&](const OutlineImage& image) {
        return image.Scale == scale && image.Ratio == ratio && image.PhaseX == phaseX && image.PhaseY == phaseY;
    });
    if (found == m_outlineImages.end()) {
        const double size = scale * m_scale;
        const QPointF phase(static_cast<double>(phaseX) / Phases, static_cast<double>(phaseY) / Phases);
        const QRectF ink = QTransform::fromScale(size, size).mapRect(m_baseOutline->boundingRect()).translated(phase);
        // A pixel of room on every side for the smoothing.
        const QRect pixels(QPoint(static_cast<int>(std::floor(ink.left())) - 1, static_cast<int>(std::floor(ink.top())) - 1),
                           QPoint(static_cast<int>(std::ceil(ink.right())) + 1, static_cast<int>(std::ceil(ink.bottom())) + 1));
        OutlineImage made{scale, ratio, phaseX, phaseY, pixels.topLeft(),
                          QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied)};
        made.Pixels.fill(Qt::transparent);
        {
            QPainter fill(&made.Pixels);
            fill.setRenderHint(QPainter::Antialiasing);
            fill.translate(phase - QPointF(pixels.topLeft()));
            fill.scale(size, size);
            fill.setPen(Qt::NoPen);
            fill.setBrush(m_foreground ? m_foreground->PaintBrush() : QBrush(Qt::black));
            fill.drawPath(*m_baseOutline);
        }
        // Drawn at the device's ratio, it covers its pixels one for one.
        made.Pixels.setDevicePixelRatio(ratio);
        if (m_outlineImages.size() >= 2) m_outlineImages.erase(m_outlineImages.begin());
        m_outlineImages.push_back(std::move(made));
        found = std::prev(m_outlineImages.end());
    }
    // Copied pixel for pixel: in the device's own pixels, whatever the painter's transform.
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(left + found->Offset.x(), top + found->Offset.y()) / ratio, found->Pixels);
    painter.restore();
}

QPainterPath ShapedText::BaseOutline() const {
    QPainterPath path;
    // Glyphs overlap in some scripts and fonts: every glyph's area is ink.
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const auto indexes = run.glyphIndexes();
            const auto positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g)
                path.addPath(font.pathForGlyph(indexes[g]).translated(positions[g]));
        }
    }
    return path;
}

QList<QGlyphRun> ShapedText::SizedRuns() const {
    QList<QGlyphRun> runs;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        for (QGlyphRun run : line.glyphRuns()) {
            QRawFont font = run.rawFont();
            font.setPixelSize(m_pixelSize);
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions) position *= m_scale;
            run.setRawFont(font);
            run.setPositions(positions);
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

QPainterPath ShapedText::Outline() const {
    std::lock_guard lock(m_lock);
    if (!m_baseOutline) {
        if (!OnOwnThread()) return {};
        m_baseOutline = BaseOutline();
    }
    return QTransform::fromScale(m_scale, m_scale).map(*m_baseOutline);
}

void ShapedText::PrepareOutline() const {
    std::lock_guard lock(m_lock);
    if (!m_baseOutline && OnOwnThread()) m_baseOutline = BaseOutline();
}

} // namespace Lumo::Controls::Charts::Layout
