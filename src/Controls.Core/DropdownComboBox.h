#pragma once
// The combo box of the drop-downs: the field's frame, its chevron and the list behaviour while
// closed. It paints its own frame and chevron (a style sheet cannot draw a 1.5-wide frame, and the
// frame's precedence over the states is the library's own); the style sheet gives the colours.
// Opening goes to the owning drop-down, which shows its own pop-up list.
#include <QColor>
#include <QComboBox>

#include <optional>

namespace Lumo::Controls::Core {

class DropdownComboBox final : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QColor Background READ Background WRITE SetBackground)
    Q_PROPERTY(QColor BorderBrush READ BorderBrush WRITE SetBorderBrush)
    Q_PROPERTY(QColor PointerOverBackground MEMBER m_hoverBackground WRITE SetPointerOverBackground)
    Q_PROPERTY(QColor PointerOverBorderBrush MEMBER m_hoverBorder WRITE SetPointerOverBorderBrush)
    Q_PROPERTY(QColor FocusBackground MEMBER m_focusBackground WRITE SetFocusBackground)
    Q_PROPERTY(QColor FocusBorderBrush MEMBER m_focusBorder WRITE SetFocusBorderBrush)
    Q_PROPERTY(QColor DisabledBackground MEMBER m_disabledBackground WRITE SetDisabledBackground)
    Q_PROPERTY(QColor DisabledBorderBrush MEMBER m_disabledBorder WRITE SetDisabledBorderBrush)
    Q_PROPERTY(QColor GlyphColor MEMBER m_glyphColor WRITE SetGlyphColor)
    Q_PROPERTY(QColor DisabledGlyphColor MEMBER m_disabledGlyphColor WRITE SetDisabledGlyphColor)
    Q_PROPERTY(double CornerRadius MEMBER m_cornerRadius WRITE SetCornerRadius)

public:
    static inline const QString StyleClass = QStringLiteral("dropdownComboBox");
    static inline const QString NonSearchableClass = QStringLiteral("nonSearchable");
    static inline const QString AccentHoldClass = QStringLiteral("accentHold");

    explicit DropdownComboBox(QWidget* parent = nullptr);

    // The owner's list is open; also the dynamic property "dropdownopen" for the style sheet.
    bool IsDropDownOpen() const { return m_open; }
    void SetDropDownOpen(bool open);

    // The frame as it is drawn now, by the precedence rest < pointer over < focus < open list of a
    // plain drop-down < held accent < disabled.
    struct Frame {
        QColor Background;
        QColor Border;
        double Thickness = 1.0;
    };
    Frame CurrentFrame() const;
    double GlyphAngle() const { return m_open ? 180.0 : 0.0; }

    QColor Background() const { return m_background; }
    void SetBackground(const QColor& c) { m_background = c; update(); }
    QColor BorderBrush() const { return m_border; }
    void SetBorderBrush(const QColor& c) { m_border = c; update(); }
    void SetPointerOverBackground(const QColor& c) { m_hoverBackground = c; update(); }
    void SetPointerOverBorderBrush(const QColor& c) { m_hoverBorder = c; update(); }
    void SetFocusBackground(const QColor& c) { m_focusBackground = c; update(); }
    void SetFocusBorderBrush(const QColor& c) { m_focusBorder = c; update(); }
    void SetDisabledBackground(const QColor& c) { m_disabledBackground = c; update(); }
    void SetDisabledBorderBrush(const QColor& c) { m_disabledBorder = c; update(); }
    void SetGlyphColor(const QColor& c) { m_glyphColor = c; update(); }
    void SetDisabledGlyphColor(const QColor& c) { m_disabledGlyphColor = c; update(); }
    void SetCornerRadius(double r) { m_cornerRadius = r; update(); }

    void showPopup() override;
    void hidePopup() override;

signals:
    void OpenRequested();
    void CloseRequested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What of the style the combo box works out again on a style change: the face's size around its
    // contents, its edit field and layout margins, and whether its list would be a pop-up menu.
    struct StyleGeometry {
        QSize Around;
        QSize AroundLarge;
        QRect EditField;
        QRect LayoutItem;
        int PopupHint = 0;
        friend bool operator==(const StyleGeometry&, const StyleGeometry&) = default;
    };
    StyleGeometry CurrentStyleGeometry() const;

    // As the style in force last worked it out; none before the first polish.
    std::optional<StyleGeometry> m_styleGeometry;
    bool m_open = false;
    QColor m_background, m_border, m_hoverBackground, m_hoverBorder, m_focusBackground, m_focusBorder,
        m_disabledBackground, m_disabledBorder, m_glyphColor, m_disabledGlyphColor;
    double m_cornerRadius = 4.0;
};

} // namespace Lumo::Controls::Core
