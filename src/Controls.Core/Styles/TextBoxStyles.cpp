/*
 * Adds the rules for two style classes of QLineEdit, an editable box and a read-only one. The
 * height comes from a resource dictionary at the moment Populate runs and is written into the
 * rules as plain text, while the colours go in as resource keys. Both classes share one resting
 * rule and one disabled rule; between these stand the hover and focus rules, which differ for each
 * class. The disabled rule comes last because the later of equally specific style sheet rules
 * wins.
 */
#include "Controls.Core/Styles/TextBoxStyles.h"

#include "Controls.Core/ResourceDictionaries/ControlResourceDictionary.h"

namespace Lumo::Controls::Core {

using PresentationServices::DynamicResource;
using PresentationServices::StyleRule;
namespace Selectors = PresentationServices::Selectors;

namespace {

// Wraps a key, not a colour value, so the rules below hold no fixed colours.
DynamicResource Colour(const char* key) {
    return DynamicResource{QString::fromLatin1(key), {}};
}

// QString::number writes a whole double without decimals, so 16.0 becomes "16px".
QString Px(double value) {
    return QString::number(value) + QStringLiteral("px");
}

} // namespace

void TextBoxStyles::Populate(PresentationServices::StyleCollection& styles) {
    // The file's own copy of the shared control resources, so the height is found whether the
    // top-level sheet or a window includes the file.
    auto shared = std::make_shared<PresentationServices::ResourceDictionary>();
    // The dictionary has to be filled before the height is looked up in it a few lines below.
    ControlResourceDictionary::Populate(*shared);
    styles.Resources().AddMergedDictionary(shared);
    // The result is dereferenced at once, so the control resources must define this key. The light
    // variant is asked for whatever the current theme is, and one height serves all themes.
    const double height =
        shared->TryGetResource(QStringLiteral("DataEntryControlHeight"), PresentationServices::ThemeVariant::Light)
            ->toDouble();

    const QString regular = Selectors::WithClass(QStringLiteral("QLineEdit"), RegularTextBoxClass);
    const QString readOnly = Selectors::WithClass(QStringLiteral("QLineEdit"), ReadOnlyTextBoxClass);
    // A style sheet's heights count the content only: the box is 24 with a frame of 1 and a
    // padding of 3 above and below.
    constexpr double frame = 1;
    // The vertical padding and the frame are written again as literals in the shared rule ("3px
    // 7px 3px 7px" and "1px"); a change to one needs the same change to the other, or the box is
    // no longer as high as the resource says.
    constexpr double paddingY = 3;
    // With a height of 24 this is 24 - 2 - 6 = 16, so the rule gets "16px". Minimum and maximum
    // both take it, which fixes the height.
    const QString contentHeight = Px(height - 2 * frame - 2 * paddingY);

    styles.Add(StyleRule{regular + QStringLiteral(", ") + readOnly,
                         {{QStringLiteral("min-height"), contentHeight},
                          {QStringLiteral("max-height"), contentHeight},
                          {QStringLiteral("background-color"), Colour("ControlFillColorDefault")},
                          {QStringLiteral("color"), Colour("TextFillColorPrimary")},
                          {QStringLiteral("border-style"), QStringLiteral("solid")},
                          {QStringLiteral("border-width"), QStringLiteral("1px")},
                          {QStringLiteral("border-color"), Colour("ControlStrokeColorDefault")},
                          {QStringLiteral("padding"), QStringLiteral("3px 7px 3px 7px")},
                          // The text sits on the bottom of its padding, as in the pickers beside it,
                          // so the baselines of one settings row line up.
                          {QStringLiteral("qproperty-alignment"), QStringLiteral("'AlignLeft | AlignBottom'")}}});
    styles.Add(StyleRule{regular + QStringLiteral(":hover"),
                         {{QStringLiteral("background-color"), Colour("ControlFillColorSecondary")},
                          {QStringLiteral("border-color"), Colour("ControlStrokeColorSecondary")},
                          {QStringLiteral("border-width"), QStringLiteral("1px")}}});
    // Follows the hover rule so that a focused box keeps its accent frame while the pointer is
    // over it.
    styles.Add(StyleRule{regular + QStringLiteral(":focus"),
                         {{QStringLiteral("background-color"), Colour("ControlFillColorSecondary")},
                          {QStringLiteral("border-color"), Colour("SystemAccentColor")},
                          {QStringLiteral("border-width"), QStringLiteral("1px")}}});
    // A qproperty- declaration sets the widget's own Qt property, so carrying the class is enough
    // and no caller has to call setReadOnly.
    styles.Add(StyleRule{readOnly, {{QStringLiteral("qproperty-readOnly"), QStringLiteral("true")}}});
    // Both states repeat the resting colours of the shared rule, so neither pointer nor focus
    // changes the look.
    for (const char* state : {":hover", ":focus"}) {
        styles.Add(StyleRule{readOnly + QString::fromLatin1(state),
                             {{QStringLiteral("background-color"), Colour("ControlFillColorDefault")},
                              {QStringLiteral("border-color"), Colour("ControlStrokeColorDefault")},
                              {QStringLiteral("border-width"), QStringLiteral("1px")}}});
    }
    // The state is appended to each alternative separately; on the second one alone, the first
    // would match regular boxes in every state and grey them all.
    styles.Add(StyleRule{regular + QStringLiteral(":disabled, ") + readOnly + QStringLiteral(":disabled"),
                         {{QStringLiteral("color"), Colour("TextFillColorDisabled")},
                          {QStringLiteral("background-color"), Colour("ControlFillColorDisabled")},
                          {QStringLiteral("border-color"), Colour("ControlStrokeColorDisabled")},
                          {QStringLiteral("border-width"), QStringLiteral("1px")}}});
}

} // namespace Lumo::Controls::Core
