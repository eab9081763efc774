#pragma once
// A vector icon: a geometry resource drawn scaled to fit the widget, keeping its proportions and
// centred, filled in the colour of a palette key. Both are looked up through the widget's resource
// scopes first (a dialog's own icon dictionary), and the icon repaints when the theme changes.
#include <QString>
#include <QWidget>

namespace Lumo::DialogServices {

class ThemedPathIcon : public QWidget {
    Q_OBJECT
public:
    ThemedPathIcon(QString geometryKey, QString colorKey, QWidget* parent = nullptr);

    const QString& GeometryKey() const { return m_geometryKey; }
    const QString& ColorKey() const { return m_colorKey; }
    void SetGeometryKey(const QString& key);
    void SetColorKey(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_geometryKey;
    QString m_colorKey;
};

} // namespace Lumo::DialogServices
