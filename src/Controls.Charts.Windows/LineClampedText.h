#pragma once
// A wrapping text block that shows at most a given number of lines and cuts the rest with an
// ellipsis after the last character that fits (the message banner's error and notice texts). Its
// colour is a palette key of the theme, looked up at every paint, so a theme switch recolours it.
#include <QString>
#include <QWidget>

namespace Lumo::Controls::Charts {

class LineClampedText final : public QWidget {
    Q_OBJECT
public:
    explicit LineClampedText(QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    void SetText(const QString& text);
    int MaxLines() const { return m_maxLines; }
    void SetMaxLines(int lines);
    QString ColorKey() const { return m_colorKey; }
    void SetColorKey(const QString& key);

    // The lines as shown at a width: at most MaxLines, the last one ending in an ellipsis when text
    // was cut.
    QStringList ShownLines(int width) const;
    bool IsTrimmed(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QString m_colorKey;
    int m_maxLines = 2;
};

} // namespace Lumo::Controls::Charts
