#pragma once
// The elements of a laid-out chart wheel: circles, lines, tick bands, glyphs, texts, chords, labels,
// dots, band segments and the chart-information box. All coordinates are device-independent pixels of
// the chart control (origin top-left, y down). Immutable values: shaped texts and geometries compare
// by identity, brushes, pens and entities by value.
#include "Controls.Charts/Layout/SceneRecordText.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Layout {

struct CircleElement {
    QPointF Center;
    double Radius = 0;
    PenPtr Stroke;  // none: not stroked
    BrushPtr Fill;  // none: not filled

    std::string ToString() const;
    friend bool operator==(const CircleElement& a, const CircleElement& b) noexcept;
};

struct LineElement {
    QPointF Start;
    QPointF End;
    PenPtr Pen;
    EntityPtr Entity;  // none: decoration only

    std::string ToString() const;
    friend bool operator==(const LineElement& a, const LineElement& b) noexcept;
};

// All tick marks of one weight class, built for rotation 0 and turned by the transform.
struct NotchBandElement {
    PresentationServices::Geometry Geometry;
    PenPtr Pen;
    std::optional<QTransform> Transform;  // none when the scene's rotation is 0

    std::string ToString() const;
    friend bool operator==(const NotchBandElement& a, const NotchBandElement& b) noexcept;
};

struct GlyphElement {
    PresentationServices::Geometry Geometry;  // in its own 100 x 100 box
    QTransform Transform;
    BrushPtr Fill;
    EntityPtr Entity;
    std::optional<QRectF> BackingRect;  // control space
    BrushPtr BackingFill;

    std::string ToString() const;
    friend bool operator==(const GlyphElement& a, const GlyphElement& b) noexcept;
};

struct TextElement {
    TextPtr Text;
    BrushPtr Foreground;
    std::string PlainText;
    QPointF Origin;  // top-left corner, in the text's own frame when a transform is present
    std::optional<QTransform> Transform;
    EntityPtr Entity;
    std::optional<QRectF> BackingRect;
    BrushPtr BackingFill;

    std::string ToString() const;
    friend bool operator==(const TextElement& a, const TextElement& b) noexcept;
};

struct ChordElement {
    QPointF Start;  // dot centre of the aspect's first point
    QPointF End;    // dot centre of its second point
    PenPtr Pen;     // none: neither drawn nor hit
    EntityPtr Entity;  // an AspectEntity

    std::string ToString() const;
    friend bool operator==(const ChordElement& a, const ChordElement& b) noexcept;
};

// A radial position or latitude label (LabelElement, entity a BodyEntity) or the label of an
// emphasised chord (ChordLabelElement, entity an AspectEntity). Coordinates of the box and the text
// origin are in the label's own frame (x along the text's baseline, y across it).
template <class Tag>
struct AlongLabel {
    TextPtr Text;
    BrushPtr Foreground;
    std::string PlainText;
    QTransform Transform;
    QRectF BackingRect;
    QPointF TextOrigin;
    BrushPtr BackingFill;
    EntityPtr Entity;

    std::string ToString() const {
        return SceneText::Writer(Tag::Name)
            .Field("Text", SceneText::Of(Text))
            .Field("Foreground", SceneText::Of(Foreground))
            .Field("PlainText", PlainText)
            .Field("Transform", SceneText::Of(Transform))
            .Field("BackingRect", SceneText::Of(BackingRect))
            .Field("TextOrigin", SceneText::Of(TextOrigin))
            .Field("BackingFill", SceneText::Of(BackingFill))
            .Field("Entity", SceneText::Of(Entity))
            .Done();
    }
    friend bool operator==(const AlongLabel& a, const AlongLabel& b) noexcept {
        return a.Text == b.Text && SameBrush(a.Foreground, b.Foreground) && a.PlainText == b.PlainText &&
               a.Transform == b.Transform && SceneEq::Rects(a.BackingRect, b.BackingRect) &&
               SceneEq::Points(a.TextOrigin, b.TextOrigin) && SameBrush(a.BackingFill, b.BackingFill) &&
               SceneEq::Entities(a.Entity, b.Entity);
    }
};

struct LabelElementTag {
    static constexpr const char* Name = "LabelElement";
};
struct ChordLabelElementTag {
    static constexpr const char* Name = "ChordLabelElement";
};
using LabelElement = AlongLabel<LabelElementTag>;
using ChordLabelElement = AlongLabel<ChordLabelElementTag>;

struct DotElement {
    QPointF Center;  // the body's true longitude on the dot ring
    double Radius = 0;
    BrushPtr Fill;
    PenPtr Stroke;  // natal points are hollow dots with an outline
    EntityPtr Entity;

    std::string ToString() const;
    friend bool operator==(const DotElement& a, const DotElement& b) noexcept;
};

// One segment of the outer band as an angular range, for hit testing only.
struct BandSegmentElement {
    double StartCanvasAngle = 0;  // [0, 360)
    double SweepDegrees = 0;      // counter-clockwise from the start, positive
    double InnerRadius = 0;
    double OuterRadius = 0;
    EntityPtr Entity;

    std::string ToString() const;
    friend bool operator==(const BandSegmentElement& a, const BandSegmentElement& b) noexcept;
};

struct ChartInfoLine {
    TextPtr Text;
    QPointF Origin;  // top-left corner, control space

    std::string ToString() const;
    friend bool operator==(const ChartInfoLine& a, const ChartInfoLine& b) noexcept;
};

struct ChartInfoElement {
    SceneList<ChartInfoLine> Lines;
    SceneList<LineElement> Rules;  // one in place of each empty line
    std::string PlainText;          // the whole text, unsplit
    double FontSize = 0;
    QRectF BackingRect;
    double CornerRadius = 0;
    BrushPtr TextBrush;
    BrushPtr BackingFill;
    PenPtr BorderStroke;

    std::string ToString() const;
    friend bool operator==(const ChartInfoElement& a, const ChartInfoElement& b) noexcept;
};

} // namespace Lumo::Controls::Charts::Layout
