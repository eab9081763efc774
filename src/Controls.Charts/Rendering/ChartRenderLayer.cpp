#include "Controls.Charts/Rendering/ChartRenderLayer.h"

#include "Common/Exceptions.h"
#include "Controls.Charts/Layout/ShapedText.h"
#include "Controls.Charts/Rendering/LayerPainters.h"
#include "Controls.Charts/Rendering/PoolWork.h"

#include <QPainter>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Lumo::Controls::Charts::Rendering {

namespace {

#ifdef __linux__
// Memory mapped for one layer image, released with the image.
struct LayerMapping {
    void* Address;
    std::size_t Length;
};

constexpr std::size_t HugePage = std::size_t{2} << 20;

// Zeroed memory from the system starting on a 2 MiB boundary, which the kernel is asked to back with
// huge pages. A layer drawn all over takes up every page of its image anyway; taking them 2 MiB at a
// time spares the hundreds of page faults per megabyte that cost a new window's first repaint more
// than the drawing itself on a virtual machine. None when the system refuses.
std::optional<QImage> HugePageImage(const QSize& pixels, std::size_t bytesPerLine, std::size_t bytes) {
    const std::size_t length = (bytes + 4095) / 4096 * 4096;
    void* mapped = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return std::nullopt;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    // Only the aligned stretch is kept.
    if (aligned > start) munmap(mapped, aligned - start);
    const std::size_t tail = start + length + HugePage - (aligned + length);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* data = reinterpret_cast<void*>(aligned);
    madvise(data, length, MADV_HUGEPAGE);  // a hint: without it the image works the same, page by page
    auto* mapping = new LayerMapping{data, length};
    return QImage(
        static_cast<uchar*>(data), pixels.width(), pixels.height(), static_cast<qsizetype>(bytesPerLine),
        QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
            auto* m = static_cast<LayerMapping*>(info);
            munmap(m->Address, m->Length);
            delete m;
        },
        mapping);
}
#endif

// A transparent image of the size: zero-filled memory from the system and no pass over the pixels to
// clear them. A layer that draws on a small part of its area gets memory whose pages are only taken
// up where the drawing touches them; a layer drawn all over gets a large image in huge pages.
QImage TransparentImage(const QSize& pixels, bool drawnAllOver) {
    const auto bytesPerLine = static_cast<std::size_t>(pixels.width()) * sizeof(QRgb);
    const auto bytes = std::max<std::size_t>(bytesPerLine * static_cast<std::size_t>(pixels.height()), 1);
#ifdef __linux__
    // Below two huge pages the rounding would cost more memory than the faults cost time.
    if (drawnAllOver && bytes >= 2 * HugePage)
        if (auto image = HugePageImage(pixels, bytesPerLine, bytes)) return std::move(*image);
#else
    Q_UNUSED(drawnAllOver);
#endif
    void* data = std::calloc(bytes, 1);
    if (!data) throw std::bad_alloc();
    return QImage(static_cast<uchar*>(data), pixels.width(), pixels.height(), static_cast<qsizetype>(bytesPerLine),
                  QImage::Format_ARGB32_Premultiplied, [](void* memory) { std::free(memory); }, data);
}

} // namespace

ChartRenderLayer::ChartRenderLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void ChartRenderLayer::Invalidate() {
    m_stale = true;
    // A layer that knows its bounds asks the window to recompose only what it showed and what it
    // will show: every layer under a dirty area is blended again, so a small ghost keeps a drag
    // frame from recomposing the whole wheel.
    const bool content = HasContent();
    const std::optional<QRectF> next = content ? DrawnBounds() : std::optional<QRectF>(QRectF());
    if (next && m_shownBounds) {
        const QRect area = (next->toAlignedRect() | m_shownBounds->toAlignedRect()).adjusted(-1, -1, 1, 1);
        if (!area.isEmpty()) update(area);
    } else {
        update();
    }
}

void ChartRenderLayer::RenderTo(QPainter& painter) const {
    if (m_scene) Render(painter, *m_scene);
}

const QImage& ChartRenderLayer::UpdateCache(qreal devicePixelRatio) {
    UpdateCaches({this}, devicePixelRatio);
    return m_cache;
}

bool ChartRenderLayer::PrepareCache(qreal devicePixelRatio, CacheWork& work) {
    const QRect layer(0, 0, static_cast<int>(std::ceil(width() * devicePixelRatio)),
                      static_cast<int>(std::ceil(height() * devicePixelRatio)));
    QRect covered = layer;
    if (const auto area = m_scene ? CoveredArea(*m_scene) : std::nullopt) {
        covered = QRectF(area->topLeft() * devicePixelRatio, area->size() * devicePixelRatio).toAlignedRect() & layer;
        if (covered.isEmpty()) covered = QRect(layer.topLeft(), QSize(1, 1)) & layer;
    }
    if (m_cache.size() != covered.size() || m_cacheOrigin != covered.topLeft() ||
        m_cache.devicePixelRatio() != devicePixelRatio) {
        // Freed first: the old and the new image are never both held.
        m_cache = QImage();
        m_cache = TransparentImage(covered.size(), DrawnAllOver());
        m_cache.setDevicePixelRatio(devicePixelRatio);
        m_cacheOrigin = covered.topLeft();
        m_cacheBlank = true;
        m_drawnPixels.reset();
        m_shownBounds.reset();
        m_stale = true;
    }
    if (!m_stale) return false;
    work.Content = HasContent();
    // Pixel rectangles of the work are the image's own, whose top-left lies at the origin in the layer.
    const QRect whole(QPoint(0, 0), covered.size());
    if (work.Content) {
        if (const auto bounds = DrawnBounds()) {
            const QRectF scaled(bounds->topLeft() * devicePixelRatio, bounds->size() * devicePixelRatio);
            work.Drawing = scaled.toAlignedRect().translated(-m_cacheOrigin) & whole;
        }
    } else {
        work.Drawing = QRect();
    }
    // Clearing a whole layer at pixel ratio 2 costs more than a small drawing on it: a layer that
    // reports its bounds clears only what it drew last time.
    work.Clear = !m_cacheBlank;
    work.Cleared = m_drawnPixels && work.Drawing ? *m_drawnPixels : whole;
    // An image still shared with a copy taken earlier is parted from it here rather than on a worker.
    work.Pixels = m_cache.bits();
    return true;
}

void ChartRenderLayer::PrepareOutline(const Layout::TextPtr& text) {
    if (text) text->PrepareOutline();
}

void ChartRenderLayer::DrawCacheStrip(const CacheWork& work, int strip, int strips) {
    const int top = m_cache.height() * strip / strips;
    const int bottom = m_cache.height() * (strip + 1) / strips;
    if (bottom <= top) return;
    // The strip's rows as an image of their own, over the pixels taken on the UI thread: the cache's
    // own row access may detach it, which the strips must not do side by side. The painter clips at
    // the view's edges for nothing.
    const qsizetype bytesPerLine = m_cache.bytesPerLine();
    QImage view(work.Pixels + top * bytesPerLine, m_cache.width(), bottom - top, bytesPerLine, m_cache.format());
    view.setDevicePixelRatio(m_cache.devicePixelRatio());
    if (work.Clear) LayerPainters::ClearPixels(view, work.Cleared.translated(0, -top));
    if (!work.Content || (work.Drawing && work.Drawing->isEmpty())) return;
    DrawScene(view, m_cacheOrigin + QPoint(0, top), work);
}

void ChartRenderLayer::DrawScene(QImage& image, QPoint origin, const CacheWork& work) {
    // Texts are filled from the outlines prepared on the UI thread whichever thread draws, the UI
    // thread included: a cache looks the same wherever it was drawn.
    const Layout::ShapedText::OutlinesOnly outlinesOnly;
    const qreal ratio = image.devicePixelRatio();
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (!origin.isNull()) painter.translate(-QPointF(origin) / ratio);
    if (const auto drawing = LogicalDrawing(work)) painter.setClipRect(*drawing);
    RenderIntoCache(painter, *m_scene);
}

std::optional<QRectF> ChartRenderLayer::LogicalDrawing(const CacheWork& work) const {
    if (!work.Drawing) return std::nullopt;
    const qreal ratio = m_cache.devicePixelRatio();
    return QRectF(QPointF(work.Drawing->topLeft() + m_cacheOrigin) / ratio, QSizeF(work.Drawing->size()) / ratio);
}

void ChartRenderLayer::DrawCache(const CacheWork& work) {
    if (work.Clear && !(work.Content && ClearLastDrawing(m_cache))) {
        // Cleared here rather than by the image's own fill, which hands large images to the
        // toolkit's worker threads and costs more in the hand-over than it gains.
        LayerPainters::ClearPixels(m_cache, work.Cleared);
    }
    if (work.Content && !(work.Drawing && work.Drawing->isEmpty())) DrawScene(m_cache, m_cacheOrigin, work);
}

void ChartRenderLayer::FinishCache(const CacheWork& work) {
    m_cacheBlank = !work.Content || (work.Drawing && work.Drawing->isEmpty());
    m_drawnPixels = work.Drawing;
    m_shownBounds = LogicalDrawing(work);
    m_stale = false;
    ++m_cacheRenders;
}

void ChartRenderLayer::UpdateCaches(const std::vector<ChartRenderLayer*>& layers, qreal devicePixelRatio) {
    std::vector<std::pair<ChartRenderLayer*, CacheWork>> stale;
    for (ChartRenderLayer* layer : layers) {
        CacheWork work;
        if (layer && layer->PrepareCache(devicePixelRatio, work)) {
            if (work.Content) layer->PrepareOutlines(*layer->m_scene);
            stale.emplace_back(layer, std::move(work));
        }
    }
    if (stale.empty()) return;
    // The layers that fill glyph geometries one after another on one thread; each strip of another
    // layer on its own.
    std::vector<std::function<void()>> groups(1);
    for (auto& [layer, work] : stale) {
        const int strips = layer->FillsGlyphGeometries() ? 1 : std::max(1, layer->Strips());
        if (layer->FillsGlyphGeometries()) {
            groups[0] = [previous = std::move(groups[0]), layer = layer, &work = work] {
                if (previous) previous();
                layer->DrawCache(work);
            };
        } else if (strips == 1) {
            groups.push_back([layer = layer, &work = work] { layer->DrawCache(work); });
        } else {
            for (int strip = 0; strip < strips; ++strip)
                groups.push_back([layer = layer, &work = work, strip, strips] { layer->DrawCacheStrip(work, strip, strips); });
        }
    }
    std::erase_if(groups, [](const std::function<void()>& group) { return !group; });
    const auto finish = [&] {
        // A layer whose drawing failed is still marked drawn: it shows what it has rather than failing
        // again on every paint until its next change.
        for (auto& [layer, work] : stale) layer->FinishCache(work);
    };
    try {
        PoolWork::RunAll(groups);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void ChartRenderLayer::paintEvent(QPaintEvent*) {
    try {
        if (!HasContent() || width() <= 0 || height() <= 0) return;
        if (m_stale && !m_paintedTogether.empty()) UpdateCaches(m_paintedTogether, devicePixelRatioF());
        const QImage& cache = UpdateCache(devicePixelRatioF());
        QPainter painter(this);
        // The painter is clipped to the area being repainted, so only that part is blended.
        painter.drawImage(QPointF(m_cacheOrigin) / cache.devicePixelRatio(), cache);
    } catch (const std::exception& error) {
        // Nothing may escape a paint: a failed layer stays blank and the failure is logged.
        qWarning().noquote() << "Drawing a chart layer failed:" << QString::fromStdString(DescribeException(error));
    } catch (...) {
        qWarning() << "Drawing a chart layer failed";
    }
}

void WheelLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintWheel(painter, scene);
}

bool WheelLayer::ClearLastDrawing(QImage& cache) {
    // The wheel's opaque outer disc overwrites everything inside it: only what lies outside is cleared.
    const auto disc = Scene() ? LayerPainters::WheelUnderlay(*Scene()) : std::nullopt;
    if (!disc) return false;
    const qreal ratio = cache.devicePixelRatio();
    LayerPainters::ClearOutsideDisc(cache, disc->first * ratio - QPointF(CacheOrigin()), disc->second * ratio);
    return true;
}

std::optional<QRectF> AspectLineLayer::CoveredArea(const Layout::ChartScene& scene) const {
    // Chords join the body dots, which all lie on one circle: the image covers the square around it
    // (a third of the layer's area), as long as every chord keeps to that circle.
    const double radius = scene.Rings().DotCenter;
    if (!scene.Chords() || !(radius > 0)) return std::nullopt;
    double pad = 0;
    for (const auto& chord : *scene.Chords()) {
        if (!chord.Pen) continue;
        for (const QPointF& end : {chord.Start, chord.End})
            if (QLineF(scene.Center(), end).length() > radius + 0.5) return std::nullopt;
        pad = std::max(pad, chord.Pen->Thickness);
    }
    // Room for the emphasised chord's wider pen and the smoothing around it.
    const double reach = radius + 0.5 + pad / 2 + 0.4 + 2.0;
    return QRectF(scene.Center() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
}

void AspectLineLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintAspectLines(painter, scene, EmphasizedAspect);
}

void LabelLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintLabels(painter, scene);
}

void LabelLayer::PrepareOutlines(const Layout::ChartScene& scene) const {
    for (const auto* list : {&scene.Labels(), &scene.LatitudeLabels()})
        if (*list)
            for (const auto& label : **list) PrepareOutline(label.Text);
}

void WheelLayer::PrepareOutlines(const Layout::ChartScene& scene) const {
    if (scene.Wheel() && scene.Wheel()->Texts)
        for (const auto& text : *scene.Wheel()->Texts) PrepareOutline(text.Text);
}

void BodyLayer::PrepareOutlines(const Layout::ChartScene& scene) const {
    if (scene.Bodies() && scene.Bodies()->TextGlyphs)
        for (const auto& text : *scene.Bodies()->TextGlyphs) PrepareOutline(text.Text);
}

void ChartInfoLayer::PrepareOutlines(const Layout::ChartScene& scene) const {
    if (scene.ChartInfo() && scene.ChartInfo()->Lines)
        for (const auto& line : *scene.ChartInfo()->Lines) PrepareOutline(line.Text);
}

void DragLayer::PrepareOutlines(const Layout::ChartScene&) const {
    for (const auto* state : {&DragState, &PinnedState}) {
        if (!*state) continue;
        if ((*state)->TextGlyph) PrepareOutline((*state)->TextGlyph->Text);
        if ((*state)->Label) PrepareOutline((*state)->Label->Text);
    }
}

void HoverLabelLayer::PrepareOutlines(const Layout::ChartScene&) const {
    if (HoverLabel) PrepareOutline(HoverLabel->Text);
}

void BodyLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintBodies(painter, scene, HoveredBody);
}

void ChartInfoLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintChartInfo(painter, scene);
}

void DragLayer::Render(QPainter& painter, const Layout::ChartScene&) const {
    LayerPainters::PaintDrag(painter, DragState, PinnedState);
}

void DragLayer::RenderIntoCache(QPainter& painter, const Layout::ChartScene&) {
    auto* target = dynamic_cast<QImage*>(painter.device());
    if (!target) {
        Render(painter, *Scene());
        return;
    }
    LayerPainters::PaintDragOnClearedImage(painter, *target, DragState, PinnedState, m_lastTouched);
}

bool DragLayer::ClearLastDrawing(QImage& cache) {
    if (m_lastTouched.empty()) return false;
    for (const QRect& rect : m_lastTouched) LayerPainters::ClearPixels(cache, rect);
    m_lastTouched.clear();
    return true;
}

std::optional<QRectF> DragLayer::DrawnBounds() const { return LayerPainters::DragBounds(DragState, PinnedState); }

std::optional<QRectF> ChartInfoLayer::DrawnBounds() const {
    return Scene() ? LayerPainters::ChartInfoBounds(*Scene()) : QRectF();
}

std::optional<QRectF> HoverLabelLayer::DrawnBounds() const { return LayerPainters::HoverLabelBounds(HoverLabel); }

void HoverLabelLayer::Render(QPainter& painter, const Layout::ChartScene&) const {
    LayerPainters::PaintHoverLabel(painter, HoverLabel);
}

} // namespace Lumo::Controls::Charts::Rendering
