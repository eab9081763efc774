#pragma once
// A one-colour vector glyph: a path geometry stretched uniformly (aspect kept) into the icon's box
// and centred in it, filled in the widget's text colour (the style sheet's "color", which gives the
// disabled colour too). The box's size and the margin around it are properties the style sheet sets
// ("qproperty-..."); the box is centred in whatever room the layout gives the widget beyond them.
#include <QPainterPath>
#include <QWidget>

namespace Lumo::Controls::Core {

class PathIcon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int IconWidth READ IconWidth WRITE SetIconWidth)
    Q_PROPERTY(int IconHeight READ IconHeight WRITE SetIconHeight)
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)
public:
    // The standard size of an icon without a sizing class.
    static constexpr int StandardSize = 16;

    explicit PathIcon(QWidget* parent = nullptr);

    const QPainterPath& Data() const { return m_data; }
    void SetData(const QPainterPath& data);

    int IconWidth() const { return m_iconWidth; }
    void SetIconWidth(int width);
    int IconHeight() const { return m_iconHeight; }
    void SetIconHeight(int height);
    int MarginLeft() const { return contentsMargins().left(); }
    void SetMarginLeft(int margin);
    int MarginTop() const { return contentsMargins().top(); }
    void SetMarginTop(int margin);
    int MarginRight() const { return contentsMargins().right(); }
    void SetMarginRight(int margin);
    int MarginBottom() const { return contentsMargins().bottom(); }
    void SetMarginBottom(int margin);

    // The box the glyph is drawn into.
    QRect IconRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetMargin(int left, int top, int right, int bottom);

    QPainterPath m_data;
    int m_iconWidth = StandardSize;
    int m_iconHeight = StandardSize;
};

} // namespace Lumo::Controls::Core
