#pragma once
// One colour row of the chart settings editor: a sign, a body or "All Other Bodies", with its glyph
// and its colour. Changing the colour gives the row a colour of its own and tells the editor.
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "PresentationServices/Theming/GeometryResource.h"

#include <QBrush>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace Lumo::Controls::Charts::ViewModels {

class ChartColorItemViewModel final : public ObservableObject {
public:
    // `automationPrefix` + "ColorPicker" names the row's picker. The colour is `colorText` parsed,
    // or `fallback` when the text is absent or does not parse. Construction calls no callback.
    ChartColorItemViewModel(QString automationPrefix, QString label, PresentationServices::Geometry glyph,
                            const std::optional<std::string>& colorText, const QColor& fallback, bool hasOwnColor,
                            std::function<void()> changed);

    const QString& Label() const noexcept { return m_label; }
    const PresentationServices::Geometry& Glyph() const noexcept { return m_glyph; }
    bool HasGlyph() const noexcept { return m_glyph != nullptr; }
    const QColor& Color() const noexcept { return m_color; }
    // A changed colour marks the row as having its own colour, renews the preview and tells the
    // editor; the same colour does nothing.
    void SetColor(const QColor& value);
    const QBrush& PreviewBrush() const noexcept { return m_previewBrush; }
    // The preview a view may put in place of the one SetColor builds; raises "PreviewBrush".
    void SetPreviewBrush(const QBrush& value);
    const QString& ColorPickerAutomationId() const noexcept { return m_pickerId; }
    bool HasOwnColor() const noexcept { return m_hasOwnColor; }

    // "#AARRGGBB" in upper case.
    static QString ToColorHex(const QColor& color);
    // The parsed colour, or `fallback` when the text is absent or does not parse.
    static QColor Parse(const std::optional<std::string>& text, const QColor& fallback);

    // Binding descriptors: Color and PreviewBrush may be written, the others are read-only.
    static const PropertyDescriptorPtr& LabelProperty();
    static const PropertyDescriptorPtr& GlyphProperty();
    static const PropertyDescriptorPtr& HasGlyphProperty();
    static const PropertyDescriptorPtr& ColorProperty();
    static const PropertyDescriptorPtr& PreviewBrushProperty();
    static const PropertyDescriptorPtr& ColorPickerAutomationIdProperty();

private:
    QString m_label;
    PresentationServices::Geometry m_glyph;
    QColor m_color;
    QBrush m_previewBrush;
    QString m_pickerId;
    bool m_hasOwnColor;
    std::function<void()> m_changed;
};

} // namespace Lumo::Controls::Charts::ViewModels
