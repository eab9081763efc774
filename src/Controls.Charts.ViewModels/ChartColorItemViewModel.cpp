/*
 * Keeps a row's colour, preview brush and own-colour flag in step. SetColor changes all three and
 * then calls the editor's callback, while SetPreviewBrush swaps the brush alone. Parsing and
 * formatting go through AspectSettingItemViewModel, so rows share its text format.
 */
#include "Controls.Charts.ViewModels/ChartColorItemViewModel.h"

#include "Controls.Charts.ViewModels/AspectSettingItemViewModel.h"

namespace Lumo::Controls::Charts::ViewModels {

// The brush is built from m_color, so m_color must stay declared before m_previewBrush: members
// are initialised in declaration order.
ChartColorItemViewModel::ChartColorItemViewModel(QString automationPrefix, QString label,
                                                 PresentationServices::Geometry glyph,
                                                 const std::optional<std::string>& colorText, const QColor& fallback,
                                                 bool hasOwnColor, std::function<void()> changed)
    : m_label(std::move(label)), m_glyph(std::move(glyph)), m_color(Parse(colorText, fallback)),
      m_previewBrush(m_color, Qt::SolidPattern), m_pickerId(automationPrefix + QStringLiteral("ColorPicker")),
      m_hasOwnColor(hasOwnColor), m_changed(std::move(changed)) {}

QString ChartColorItemViewModel::ToColorHex(const QColor& color) { return AspectSettingItemViewModel::ToColorHex(color); }

QColor ChartColorItemViewModel::Parse(const std::optional<std::string>& text, const QColor& fallback) {
    return AspectSettingItemViewModel::ParseColor(text, fallback);
}

void ChartColorItemViewModel::SetColor(const QColor& value) {
    if (!SetProperty(m_color, value, "Color")) return;
    m_hasOwnColor = true;
    RaisePropertyChanging("PreviewBrush");
    m_previewBrush = QBrush(m_color, Qt::SolidPattern);
    RaisePropertyChanged("PreviewBrush");
    // Called last, so the editor reads the new colour, flag and brush together.
    if (m_changed) m_changed();
}

void ChartColorItemViewModel::SetPreviewBrush(const QBrush& value) {
    // An equal brush raises nothing.
    if (m_previewBrush == value) return;
    RaisePropertyChanging("PreviewBrush");
    m_previewBrush = value;
    RaisePropertyChanged("PreviewBrush");
}

} // namespace Lumo::Controls::Charts::ViewModels
