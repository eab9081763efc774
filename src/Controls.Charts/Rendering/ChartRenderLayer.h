#pragma once
// The seven render layers of the chart wheel: child widgets that cover the chart control, lie on top
// of one another (wheel, aspect lines, labels, bodies, chart information, drag ghost, hover label) and
// each draw one part of the current scene. Each layer keeps its drawing in a cached image and
// repaints that image only when it was invalidated (or its size or pixel ratio changed), so a new set
// of aspect lines repaints the aspect-line layer alone. Layers take no pointer input. UI thread only.
#include "Controls.Charts/Layout/ChartScene.h"
#include "Controls.Charts/Rendering/BodyDragVisualState.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::Rendering {

class ChartRenderLayer : public QWidget {
    Q_OBJECT
public:
    explicit ChartRenderLayer(QWidget* parent = nullptr);

    const Layout::ScenePtr& Scene() const noexcept { return m_scene; }
    // Set by the chart control after every layout pass, the same scene on every layer; followed by an
    // Invalidate of the layers concerned.
    void SetScene(Layout::ScenePtr scene) { m_scene = std::move(scene); }
    // Marks the cached drawing stale and schedules a repaint.
    void Invalidate();

    // Draws the layer with the painter (nothing without a scene), bypassing the cache.
    void RenderTo(QPainter& painter) const;
    // Whether the layer would draw anything at all; a blank layer is not composited.
    bool HasContent() const { return m_scene && DrawsSomething(*m_scene); }

    // How often the cached image was drawn anew (for tests and benchmarks).
    int CacheRenderCount() const noexcept { return m_cacheRenders; }
    // Brings the cache up to date at the pixel ratio, as a paint would; returns it. The image covers
    // the layer from CacheOrigin on (device pixels), the whole layer unless the layer draws on less.
    const QImage& UpdateCache(qreal devicePixelRatio);
    QPoint CacheOrigin() const noexcept { return m_cacheOrigin; }
    // Brings the caches of all the layers up to date at the pixel ratio in one go: the stale ones are
    // drawn on threads of the application's shared pool while this thread waits, their texts filled
    // from outlines made here first. Drawing on a pool thread also keeps the toolkit from
    // splitting every large fill over its pooled threads, whose hand-overs cost more than the fills.
    static void UpdateCaches(const std::vector<ChartRenderLayer*>& layers, qreal devicePixelRatio);
    // The layers (this one among them) whose stale caches a paint of this layer brings up to date
    // together, as the control's layers are invalidated and painted together.
    void SetPaintedTogether(std::vector<ChartRenderLayer*> layers) { m_paintedTogether = std::move(layers); }

protected:
    virtual void Render(QPainter& painter, const Layout::ChartScene& scene) const = 0;
    virtual bool DrawsSomething(const Layout::ChartScene&) const { return true; }
    // The part of the layer the drawing covers, in logical coordinates; none means anywhere. A layer
    // that knows it is redrawn by clearing only what it drew last time and drawing clipped to it.
    virtual std::optional<QRectF> DrawnBounds() const { return std::nullopt; }
    // Whether the drawing covers most of the layer (the wheel and what lies on it), so that its image
    // is taken up whole rather than page by page.
    virtual bool DrawnAllOver() const { return false; }
    // The part of the layer its drawing of the scene can ever touch, in logical coordinates, when that
    // is much less than the layer: the image is sized to it and stays so while the scene's frame does.
    // None: the whole layer.
    virtual std::optional<QRectF> CoveredArea(const Layout::ChartScene&) const { return std::nullopt; }
    // Draws into the layer's own cache, which is transparent wherever this drawing may touch; by
    // default as Render does.
    virtual void RenderIntoCache(QPainter& painter, const Layout::ChartScene& scene) { Render(painter, scene); }
    // Makes the cache ready for the next drawing when the layer knows more closely than its drawn
    // bounds which pixels must become transparent (what the last drawing touched and the next one
    // does not overwrite); false leaves the clearing to the bounds.
    virtual bool ClearLastDrawing(QImage&) { return false; }
    // Whether the drawing fills the shared sign and body glyph geometries. A path keeps caches of its
    // own that drawing fills in, so the layers that fill them are drawn one after another on one
    // thread; the others (plain lines, and texts, whose outlines are guarded by their own lock) may
    // each be drawn beside them.
    virtual bool FillsGlyphGeometries() const { return false; }
    // Makes, on the UI thread, the outlines of every text the layer is about to draw. A cache is drawn
    // on any thread from those outlines alone: no font is ever touched off the UI thread.
    virtual void PrepareOutlines(const Layout::ChartScene&) const {}
    static void PrepareOutline(const Layout::TextPtr& text);
    // Into how many strips of rows a layer that fills no glyph geometry may split its drawing, each
    // strip drawn on a thread of its own into its rows of the image (clearing by the drawn bounds, not
    // ClearLastDrawing).
    virtual int Strips() const { return 1; }
    void paintEvent(QPaintEvent* event) override;

private:
    // What bringing a stale cache up to date does, decided on the UI thread.
    struct CacheWork {
        bool Content = false;
        bool Clear = false;
        QRect Cleared;
        std::optional<QRect> Drawing;
        // The image's pixels, taken on the UI thread so that no worker detaches the image.
        uchar* Pixels = nullptr;
    };
    // Makes the image fit the size and ratio and decides the work; false when the cache is current.
    bool PrepareCache(qreal devicePixelRatio, CacheWork& work);
    // Clears and draws; runs on whichever thread the caller picked, one at a time per layer.
    void DrawCache(const CacheWork& work);
    // Clears and draws the rows of one strip (of `strips`) of the image.
    void DrawCacheStrip(const CacheWork& work, int strip, int strips);
    // Draws the scene into the image, whose top-left pixel is `origin` in the layer's device pixels,
    // clipped to the work's drawing bounds.
    void DrawScene(QImage& image, QPoint origin, const CacheWork& work);
    // The work's drawing bounds in the layer's logical coordinates; none: anywhere.
    std::optional<QRectF> LogicalDrawing(const CacheWork& work) const;
    void FinishCache(const CacheWork& work);

    Layout::ScenePtr m_scene;
    QImage m_cache;
    QPoint m_cacheOrigin;
    bool m_stale = true;
    bool m_cacheBlank = false;
    // The pixels the last drawing may have touched when it reported its bounds; none: anywhere.
    std::optional<QRect> m_drawnPixels;
    // The same area in logical coordinates, as the window shows it now; none: anywhere.
    std::optional<QRectF> m_shownBounds;
    int m_cacheRenders = 0;
    std::vector<ChartRenderLayer*> m_paintedTogether;
};

class WheelLayer final : public ChartRenderLayer {
    Q_OBJECT
public:
    using ChartRenderLayer::ChartRenderLayer;

protected:
    bool DrawnAllOver() const override { return true; }
    bool FillsGlyphGeometries() const override { return true; }
    void PrepareOutlines(const Layout::ChartScene& scene) const override;
    void Render(QPainter& painter, const Layout::ChartScene& scene) const override;
    bool ClearLastDrawing(QImage& cache) override;
};

class AspectLineLayer final : public ChartRenderLayer {
    Q_OBJECT
public:
    using ChartRenderLayer::ChartRenderLayer;
    // An AspectEntity or none.
    Layout::EntityPtr EmphasizedAspect;

protected:
    bool DrawnAllOver() const override { return true; }
    // A hundred smoothed chords across the wheel cost more than all the rest of a step's drawing;
    // each strip draws only the pieces of the chords that cross it.
    int Strips() const override { return 4; }
    std::optional<QRectF> CoveredArea(const Layout::ChartScene& scene) const override;
    void Render(QPainter& painter, const Layout::ChartScene& scene) const override;
};

class LabelLayer final : public ChartRenderLayer {
    Q_OBJECT
public:
    using ChartRenderLayer::ChartRenderLayer;

protected:
    bool DrawnAllOver() const override { return true; }
    // Many labels along the wheel's radii: drawn beside the bodies, in two strips.
    void PrepareOutlines(const Layout::ChartScene& scene) const override;
    int Strips() const override { return 2; }
    void Render(QPainter& painter, const Layout::ChartScene& scene) const override;
};

class BodyLayer final : public ChartRenderLayer {
    Q_OBJECT
public:
    using ChartRenderLayer::ChartRenderLayer;
    // A BodyEntity or none.
    Layout::EntityPtr HoveredBody;

protected:
    bool DrawnAllOver() const override { return true; }
    bool FillsGlyphGeometries() const override { return true; }
    void PrepareOutlines(const Layout::ChartScene& scene) const override;
    void Render(QPainter& painter, const Layout::ChartScene& scene) const override;
};

class ChartInfoLayer final : public ChartRenderLayer {
    Q_OBJECT
public:
    using ChartRenderLayer::ChartRenderLayer;

protected:
    void PrepareOutlines(const Layout::ChartScene& scene) const override;
    void Render(QPainter& painter, const Layout::ChartScene& scene) const override;
    bool DrawsSomething(const Layout::ChartScene& scene) const override { return scene.ChartInfo() != nullptr; }
    std::optional<QRectF> DrawnBounds() const override;
};

class DragLayer final : public ChartRenderLayer {
    Q_OBJECT
public:
    using ChartRenderLayer::ChartRenderLayer;
    std::optional<BodyDragVisualState> DragState;
    // The standing preview of a directed chart's displayed direction, shown while no drag is active.
    std::optional<BodyDragVisualState> PinnedState;

protected:
    // The ghost fills the dragged body's glyph, which the body layer fills too.
    bool FillsGlyphGeometries() const override { return true; }
    void PrepareOutlines(const Layout::ChartScene& scene) const override;
    void Render(QPainter& painter, const Layout::ChartScene& scene) const override;
    void RenderIntoCache(QPainter& painter, const Layout::ChartScene& scene) override;
    bool ClearLastDrawing(QImage& cache) override;
    bool DrawsSomething(const Layout::ChartScene&) const override { return DragState || PinnedState; }
    std::optional<QRectF> DrawnBounds() const override;

private:
    // Where the last drawing into the cache went: a drag frame clears along the old ghost's lines and
    // around its marks, not their whole bounding box.
    std::vector<QRect> m_lastTouched;
};

class HoverLabelLayer final : public ChartRenderLayer {
    Q_OBJECT
public:
    using ChartRenderLayer::ChartRenderLayer;
    std::optional<Layout::ChordLabelElement> HoverLabel;

protected:
    void PrepareOutlines(const Layout::ChartScene& scene) const override;
    void Render(QPainter& painter, const Layout::ChartScene& scene) const override;
    bool DrawsSomething(const Layout::ChartScene&) const override { return HoverLabel.has_value(); }
    std::optional<QRectF> DrawnBounds() const override;
};

} // namespace Lumo::Controls::Charts::Rendering
