#pragma once
// The pop-up time chooser of the masked time picker (Qt has none): looping columns of hours, minutes
// and seconds (and AM/PM on a 12-hour clock), each with an up and a down button, a band that marks
// the chosen row, and accept and dismiss buttons. Enter or accept confirms, Escape or dismiss
// dismisses. Its colours and sizes are properties the application style sheet sets.
#include <QColor>
#include <QFrame>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

class QToolButton;

namespace Lumo::Controls::Core {

// One looping column of values; the chosen value sits in the middle row.
class TimePickerColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int VisibleRows = 7;

    TimePickerColumn(int count, std::function<QString(int)> label, QWidget* parent);

    int Count() const { return m_count; }
    int Selected() const { return m_selected; }
    void SetSelected(int index);
    void Step(int delta);
    // Where the middle (chosen) row is drawn.
    QRect SelectedRowRect() const;

    int ItemHeight = 23;
    QColor Foreground;
    QColor HighlightColor;
    double HighlightOpacity = 0.6;
    QColor SelectedBackground;
    double SelectedOpacity = 0.6;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void SelectedChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_count;
    std::function<QString(int)> m_label;
    int m_selected = 0;
};

class TimePickerPresenter : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(QColor ItemForeground READ ItemForeground WRITE SetItemForeground)
    Q_PROPERTY(QColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(double HighlightOpacity READ HighlightOpacity WRITE SetHighlightOpacity)
    Q_PROPERTY(QColor SelectedItemBackground READ SelectedItemBackground WRITE SetSelectedItemBackground)
    Q_PROPERTY(double SelectedItemOpacity READ SelectedItemOpacity WRITE SetSelectedItemOpacity)
    Q_PROPERTY(int AcceptDismissHeight READ AcceptDismissHeight WRITE SetAcceptDismissHeight)
    Q_PROPERTY(int SpacerWidth READ SpacerWidth WRITE SetSpacerWidth)
    Q_PROPERTY(QColor SpacerColor READ SpacerColor WRITE SetSpacerColor)
public:
    static inline const QString TwentyFourHourClock = QStringLiteral("24HourClock");
    static inline const QString TwelveHourClock = QStringLiteral("12HourClock");

    explicit TimePickerPresenter(QWidget* parent = nullptr);

    QString ClockIdentifier() const { return m_clock; }
    void SetClockIdentifier(const QString& clock);
    QTime Time() const;
    void SetTime(const QTime& time);

    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    QColor ItemForeground() const { return m_foreground; }
    void SetItemForeground(const QColor& c);
    QColor HighlightColor() const { return m_highlight; }
    void SetHighlightColor(const QColor& c);
    double HighlightOpacity() const { return m_highlightOpacity; }
    void SetHighlightOpacity(double o);
    QColor SelectedItemBackground() const { return m_selectedBackground; }
    void SetSelectedItemBackground(const QColor& c);
    double SelectedItemOpacity() const { return m_selectedOpacity; }
    void SetSelectedItemOpacity(double o);
    int AcceptDismissHeight() const { return m_acceptDismissHeight; }
    void SetAcceptDismissHeight(int h);
    int SpacerWidth() const { return m_spacerWidth; }
    void SetSpacerWidth(int w);
    QColor SpacerColor() const { return m_spacerColor; }
    void SetSpacerColor(const QColor& c);

    // Presses the accept or the dismiss button.
    void Confirm();
    void Dismiss();

signals:
    void Confirmed();
    void Dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Rebuild();
    void ApplyLook();

    QString m_clock = TwentyFourHourClock;
    std::vector<TimePickerColumn*> m_columns;
    std::vector<QToolButton*> m_stepButtons;
    QToolButton* m_accept = nullptr;
    QToolButton* m_dismiss = nullptr;
    QWidget* m_columnsHost = nullptr;
    int m_itemHeight = 23;
    QColor m_foreground;
    QColor m_highlight;
    double m_highlightOpacity = 0.6;
    QColor m_selectedBackground;
    double m_selectedOpacity = 0.6;
    int m_acceptDismissHeight = 36;
    int m_spacerWidth = 1;
    QColor m_spacerColor;
    QTime m_time{0, 0, 0};
};

} // namespace Lumo::Controls::Core
