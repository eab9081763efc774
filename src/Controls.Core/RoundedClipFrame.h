#pragma once
// A frame that clips its content to a rounded shape and draws its outline over the content; the
// outline takes no pointer input, so a click on it reaches the content below. The style class
// "roundedGridClip" gives it its look (outline colour, corner radii, side widths); values set here
// in code win over the style's, also after a theme switch re-applies the style sheet.
#include <QColor>
#include <QMargins>
#include <QWidget>

#include <array>
#include <optional>

namespace Lumo::Controls::Core {

class RoundedClipFrame : public QWidget {
    Q_OBJECT
    // Style-sheet inputs ("qproperty-…"): radii "top-left top-right bottom-right bottom-left" and
    // side widths "left top right bottom", in pixels.
    Q_PROPERTY(QString styleCornerRadius READ StyleCornerRadiusText WRITE SetStyleCornerRadiusText)
    Q_PROPERTY(QString styleBorderThickness READ StyleBorderThicknessText WRITE SetStyleBorderThicknessText)
    Q_PROPERTY(QColor borderColor READ BorderColor WRITE SetBorderColor)
public:
    using CornerRadii = std::array<double, 4>;

    explicit RoundedClipFrame(QWidget* parent = nullptr);

    void SetContent(QWidget* content);
    QWidget* Content() const { return m_content; }

    void SetCornerRadius(const CornerRadii& radii);
    void SetBorderThickness(const QMargins& thickness);
    CornerRadii CornerRadius() const { return m_localRadius.value_or(m_styleRadius); }
    QMargins BorderThickness() const { return m_localThickness.value_or(m_styleThickness); }
    QColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(const QColor& color);

    // The shape the content is clipped to, in the frame's coordinates.
    QPainterPath Shape() const;

    QString StyleCornerRadiusText() const;
    void SetStyleCornerRadiusText(const QString& text);
    QString StyleBorderThicknessText() const;
    void SetStyleBorderThicknessText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class RoundedClipOutline;
    void Refresh();

    QWidget* m_content = nullptr;
    QWidget* m_outline = nullptr;
    CornerRadii m_styleRadius{7, 7, 0, 0};
    QMargins m_styleThickness{1, 1, 1, 0};
    std::optional<CornerRadii> m_localRadius;
    std::optional<QMargins> m_localThickness;
    QColor m_borderColor{Qt::gray};
};

} // namespace Lumo::Controls::Core
