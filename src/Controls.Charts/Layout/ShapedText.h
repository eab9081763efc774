#pragma once
// A text laid out once, with its typeface, pixel size and foreground brush, and drawn many times.
// Shaping is the expensive step of a layout, so the layout engine caches these and scenes share them.
// Pixel sizes may be fractional. Immutable once built. The font, its layout and its glyph runs belong
// to the thread that built the text (the UI thread): any other thread only ever fills the outline that
// thread prepared, so that no font engine or font face is touched by two threads.
#include "Controls.Charts/Layout/ChartBrush.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QPainter;
class QTextLayout;

namespace Lumo::Controls::Charts::Layout {

class ShapedText {
public:
    // Shapes the text left to right with the invariant culture; line feeds start new lines.
    ShapedText(QString text, const QStringList& families, double pixelSize, BrushPtr foreground);
    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    const QString& Text() const noexcept { return m_text; }
    double FontSize() const noexcept { return m_pixelSize; }
    const BrushPtr& Foreground() const noexcept { return m_foreground; }
    // The widest line.
    double Width() const noexcept { return m_width; }
    // The sum of the line heights.
    double Height() const noexcept { return m_height; }
    // Distance from the top of the layout box to the first line's baseline.
    double Baseline() const noexcept { return m_baseline; }

    // Draws the text with the top-left corner of its layout box at the origin, in its foreground.
    // On the thread that built it, upright text comes from the font engine's glyph cache and other
    // text is filled from its outline. On any other thread, and on any thread drawing in outlines
    // only, all of it is filled from the outline made by PrepareOutline; a text whose outline was not
    // prepared is left out there, since making it would need the font.
    void Draw(QPainter& painter, QPointF origin) const;
    // The outline of the glyphs with the layout box's top-left corner at (0, 0). On a thread other than
    // the one that built the text, empty unless the outline was prepared.
    QPainterPath Outline() const;
    // Makes the outline that other threads fill. Needs the font: call it on the thread that built the
    // text, before the text is handed to another thread; elsewhere it does nothing.
    void PrepareOutline() const;

    // While an instance lives, texts drawn on this thread are filled from their prepared outlines, on
    // the thread that built them too: a drawing that may run on any thread looks the same on each.
    class OutlinesOnly {
    public:
        OutlinesOnly();
        ~OutlinesOnly();
        OutlinesOnly(const OutlinesOnly&) = delete;
        OutlinesOnly& operator=(const OutlinesOnly&) = delete;

    private:
        bool m_before;
    };

    // The font that shapes at the given whole pixel size.
    static QFont MakeFont(const QStringList& families, double pixelSize);
    // The pixel size every text is laid out at before it is scaled.
    static constexpr double BaseSize = 64.0;

private:
    QPainterPath BaseOutline() const;
    QList<QGlyphRun> SizedRuns() const;

    // Whether this thread may use the font, its layout and its glyph runs.
    bool OnOwnThread() const noexcept;

    QString m_text;
    // The thread that built the text and owns its font objects.
    std::thread::id m_owner;
    double m_pixelSize;
    // Texts are laid out at one base size and scaled to theirs: the font engine rounds pixel sizes to
    // whole pixels, and scaling keeps fractional sizes and widths exactly proportional.
    double m_scale;
    BrushPtr m_foreground;
    QFont m_font;
    std::unique_ptr<QTextLayout> m_layout;
    // The glyph outlines at the base size, built on the first draw. Wheel texts are drawn rotated and
    // at many sizes, where the font engine's glyph caches (one per size and rotation) keep missing and
    // every glyph is loaded and rendered anew; filling the kept outline costs a fraction of that.
    mutable std::optional<QPainterPath> m_baseOutline;
    // The glyph runs at the text's own pixel size, built on the first upright draw on the owning thread:
    // those go through the font engine's glyph cache, which holds each glyph once per size.
    mutable std::optional<QList<QGlyphRun>> m_sizedRuns;
    // Upright drawings of the outline at one device scale and sub-pixel place, kept as images: wheel
    // texts are drawn again at the same places on every repaint, and copying a few pixels costs far
    // less than filling the glyph outlines anew. A couple are kept (the window's ratio and a grab's).
    struct OutlineImage {
        double Scale = 0;
        double Ratio = 1;
        int PhaseX = 0;
        int PhaseY = 0;
        QPoint Offset;  // where the image's top-left pixel lies from the text's origin, device pixels
        QImage Pixels;
    };
    void DrawUprightOutline(QPainter& painter, QPointF origin, const QTransform& device) const;
    mutable std::vector<OutlineImage> m_outlineImages;
    // Guards the three above and the outline's drawing: one text may be drawn by two threads at once
    // (two layers, or two strips of one), and a path keeps caches of its own that its drawing fills in.
    mutable std::mutex m_lock;
    double m_width = 0;
    double m_height = 0;
    double m_baseline = 0;
};

using TextPtr = std::shared_ptr<const ShapedText>;

} // namespace Lumo::Controls::Charts::Layout
