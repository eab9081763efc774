/*
 * Draws an icon from a vector path that is looked up, with its colour, each time the icon is
 * painted. Both Create functions wrap an engine holding only keys and a guarded scope widget;
 * QIcon then calls the engine to paint directly or to fill a pixmap, and both routes end in paint.
 * The glyph class travels in the icon's name, from which GlyphClassOf reads it back.
 */
#include "Controls.Core/GlyphIcon.h"

#include "PresentationServices/Theming/ThemeManager.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

namespace Lumo::Controls::Core {

using PresentationServices::ThemeManager;

namespace {

// iconName writes this prefix and GlyphClassOf strips it, so the two must keep sharing it.
const QString GlyphNamePrefix = QStringLiteral("glyph:");

class GlyphIconEngine final : public QIconEngine {
public:
    // The const_cast only serves QPointer<QWidget>; the engine uses the scope as const.
    GlyphIconEngine(const QWidget* scope, QString geometryKey, QString glyphClass)
        : m_scope(const_cast<QWidget*>(scope)), m_geometryKey(std::move(geometryKey)),
          m_glyphClass(std::move(glyphClass)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const ThemeManager* theme = ThemeManager::Current();
        if (!theme) return;
        try {
            const QWidget* scope = m_scope.data();
            const auto geometry = scope ? theme->FindGeometry(scope, m_geometryKey) : theme->FindGeometry(m_geometryKey);
            if (!geometry) return;
            const QRectF bounds = geometry->boundingRect();
            // Written as negated comparisons so that NaN is refused along with zero, which would
            // break the division below.
            if (!(bounds.width() > 0) || !(bounds.height() > 0)) return;
            const QColor color = theme->Color(GlyphIcon::ColorKeyFor(m_glyphClass, mode != QIcon::Disabled));
            // The smaller ratio keeps the proportions: a 32 x 20 path in a 16 x 16 rectangle gets
            // min(0.5, 0.8) = 0.5, is drawn 16 x 10 and starts 3 below the top.
            const double scale = std::min(rect.width() / bounds.width(), rect.height() / bounds.height());
            // The lookups come before save, so an exception from them leaves no unmatched save on
            // the caller's painter.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->translate(rect.x() + (rect.width() - bounds.width() * scale) / 2,
                               rect.y() + (rect.height() - bounds.height() * scale) / 2);
            painter->scale(scale, scale);
            // Applied to the path first, although called last: the path's corner moves to the
            // origin, then it is scaled, then centred.
            painter->translate(-bounds.topLeft());
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawPath(*geometry);
            painter->restore();
        } catch (const std::exception& e) {
            // Nothing leaves a paint: an icon whose resources are missing stays empty.
            qWarning("Glyph %s could not be drawn: %s", qPrintable(m_geometryKey), e.what());
        }
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size * scale);
        // Set before the painter opens, so that paint works in logical units: size 16 x 16 at
        // scale 2 fills a 32 x 32 pixel pixmap.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(m_scope.data(), m_geometryKey, m_glyphClass); }
    QString key() const override { return QStringLiteral("GlyphIconEngine"); }
    // The icon's name carries its glyph class, so that a painter can tell a classless glyph.
    QString iconName() override { return GlyphNamePrefix + m_glyphClass; }

private:
    QPointer<QWidget> m_scope;
    QString m_geometryKey;
    QString m_glyphClass;
};

} // namespace

QString GlyphIcon::ColorKeyFor(const QString& glyphClass, bool enabled) {
    // Accepts 1 to 12 without leading zeros; "glyphType0", "glyphType01" and "glyphType13" fall
    // back to the text colours.
    static const QRegularExpression pattern(QStringLiteral("^glyphType([1-9]|1[0-2])$"));
    const auto match = pattern.match(glyphClass);
    if (!match.hasMatch())
        return enabled ? QStringLiteral("TextFillColorSecondary") : QStringLiteral("TextFillColorDisabled");
    return enabled ? QStringLiteral("GlyphType%1Color").arg(match.captured(1)) : QStringLiteral("GlyphDisabledColor");
}

std::optional<QString> GlyphIcon::GlyphClassOf(const QIcon& icon) {
    const QString name = icon.name();
    if (!name.startsWith(GlyphNamePrefix)) return std::nullopt;
    return name.mid(GlyphNamePrefix.size());
}

QIcon GlyphIcon::Create(const QString& geometryKey, const QString& glyphClass) {
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(nullptr, geometryKey, glyphClass));
}

QIcon GlyphIcon::Create(const QWidget* scope, const QString& geometryKey, const QString& glyphClass) {
    return QIcon(new GlyphIconEngine(scope, geometryKey, glyphClass));
}

} // namespace Lumo::Controls::Core
