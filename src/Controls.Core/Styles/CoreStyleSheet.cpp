/*
 * Assembles the library's complete style sheet in one pass over a table of names and fill
 * functions. Shared resources go straight into the sheet's own dictionary, then each table entry
 * fills a fresh child collection that is handed to the sheet, and a last rule is added to the
 * sheet directly. The table is built once and reused by later calls, while the child collections
 * are created anew on each call.
 */
#include "Controls.Core/Styles/CoreStyleSheet.h"

#include "Controls.Core/ResourceDictionaries/CheckBoxResourceDictionary.h"
#include "Controls.Core/ResourceDictionaries/ControlResourceDictionary.h"
#include "Controls.Core/Styles/CalendarDatePickerStyles.h"
#include "Controls.Core/Styles/CheckBoxStyles.h"
#include "Controls.Core/Styles/ComboBoxStyles.h"
#include "Controls.Core/Styles/DataGridStyles.h"
#include "Controls.Core/Styles/DropdownStyles.h"
#include "Controls.Core/Styles/EditorDataGridStyles.h"
#include "Controls.Core/Styles/GroupedListBoxStyles.h"
#include "Controls.Core/Styles/LabelStyles.h"
#include "Controls.Core/Styles/LayoutButtonStyles.h"
#include "Controls.Core/Styles/ListBoxStyles.h"
#include "Controls.Core/Styles/MaskedDatePickerStyles.h"
#include "Controls.Core/Styles/MaskedTimePickerStyles.h"
#include "Controls.Core/Styles/MenuItemButtonStyles.h"
#include "Controls.Core/Styles/MenuItemStyles.h"
#include "Controls.Core/Styles/PanelListBoxStyles.h"
#include "Controls.Core/Styles/PathIconStyles.h"
#include "Controls.Core/Styles/PresetButtonStyles.h"
#include "Controls.Core/Styles/RegularButtonStyles.h"
#include "Controls.Core/Styles/RegularListBoxStyles.h"
#include "Controls.Core/Styles/RepeatButtonStyles.h"
#include "Controls.Core/Styles/RunButtonStyles.h"
#include "Controls.Core/Styles/TabControlStyles.h"
#include "Controls.Core/Styles/TextBoxButtonStyles.h"
#include "Controls.Core/Styles/TextBoxStyles.h"
#include "Controls.Core/Styles/ThemeSwitchStyles.h"
#include "Controls.Core/Styles/TitleLabelStyles.h"
#include "Controls.Core/Styles/ToggleSwitchStyles.h"
#include "Controls.Core/Styles/ToolbarButtonStyles.h"
#include "PresentationServices/Styling/ToolkitTheme.h"

#include <QColor>
#include <QMargins>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Lumo::Controls::Core {

using PresentationServices::DynamicResource;
using PresentationServices::FocusAdornerTheme;
using PresentationServices::StyleCollection;
using PresentationServices::StyleRule;

namespace {

// Fills the dictionary in place. The entries written here sit between the two populated
// dictionaries, so a key added here that also exists in either of them needs checking for which
// value takes effect.
void AddResources(PresentationServices::ResourceDictionary& resources) {
    ControlResourceDictionary::Populate(resources);
    // The focus rectangle is switched off for the whole application: zero margin and thickness, and
    // an adorner of two transparent frames of no width. Controls show focus through their own rules.
    resources.Add(QStringLiteral("SystemControlFocusVisualMargin"), QVariant::fromValue(QMargins(0, 0, 0, 0)));
    resources.Add(QStringLiteral("SystemControlFocusVisualPrimaryThickness"), QVariant::fromValue(QMargins(0, 0, 0, 0)));
    resources.Add(QStringLiteral("SystemControlFocusVisualSecondaryThickness"), QVariant::fromValue(QMargins(0, 0, 0, 0)));
    // Registers a function that builds the value instead of the value itself. The lambda captures
    // nothing, so it can run after this function has returned.
    resources.AddDeferred(QString::fromLatin1(PresentationServices::FocusAdornerKey), [] {
        // The top byte is alpha, so 0x00FFFFFF is white with alpha 0. fromRgba is needed to keep
        // that alpha; fromRgb would ignore it and give opaque white.
        const QColor transparent = QColor::fromRgba(0x00FFFFFFu);
        return QVariant::fromValue(FocusAdornerTheme{QMargins(0, 0, 0, 0), QMargins(0, 0, 0, 0), transparent,
                                                     QMargins(0, 0, 0, 0), transparent});
    });
    CheckBoxResourceDictionary::Populate(resources);
}

// The library's style files, in the order they are included; each fills a collection of its own.
const std::vector<std::pair<QString, std::function<void(StyleCollection&)>>>& StyleFiles() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and the Name strings are not copied during static initialisation unless someone calls
    // this then. A new style file needs an entry here as well as its include; one header can
    // supply several entries, as DataGridStyles.h does with three. The order is not purely
    // alphabetical (RunButtonStyles comes before RegularListBoxStyles), and it must not be sorted
    // casually, because Qt settles ties between equally specific rules by position.
    static const std::vector<std::pair<QString, std::function<void(StyleCollection&)>>> files{
        {CalendarDatePickerStyles::Name, &CalendarDatePickerStyles::Populate},
        {CheckBoxStyles::Name, &CheckBoxStyles::Populate},
        {ComboBoxStyles::Name, &ComboBoxStyles::Populate},
        {DataGridCellStyles::Name, &DataGridCellStyles::Populate},
        {DataGridStyles::Name, &DataGridStyles::Populate},
        {DisplayDataGridStyles::Name, &DisplayDataGridStyles::Populate},
        {DropdownStyles::Name, &DropdownStyles::Populate},
        {DropDownToolbarButtonStyles::Name, &DropDownToolbarButtonStyles::Populate},
        {EditButtonStyles::Name, &EditButtonStyles::Populate},
        {EditorDataGridStyles::Name, &EditorDataGridStyles::Populate},
        {GroupedListBoxStyles::Name, &GroupedListBoxStyles::Populate},
        {InlineButtonStyles::Name, &InlineButtonStyles::Populate},
        {LabelStyles::Name, &LabelStyles::Populate},
        {LayoutButtonStyles::Name, &LayoutButtonStyles::Populate},
        {ListBoxStyles::Name, &ListBoxStyles::Populate},
        {MaskedDatePickerStyles::Name, &MaskedDatePickerStyles::Populate},
        {MaskedTimePickerStyles::Name, &MaskedTimePickerStyles::Populate},
        {MenuItemButtonStyles::Name, &MenuItemButtonStyles::Populate},
        {MenuItemStyles::Name, &MenuItemStyles::Populate},
        {NumericDataGridStyles::Name, &NumericDataGridStyles::Populate},
        {PanelListBoxStyles::Name, &PanelListBoxStyles::Populate},
        {PathIconStyles::Name, &PathIconStyles::Populate},
        {PresetButtonStyles::Name, &PresetButtonStyles::Populate},
        {RegularButtonStyles::Name, &RegularButtonStyles::Populate},
        {RepeatButtonStyles::Name, &RepeatButtonStyles::Populate},
        {RunButtonStyles::Name, &RunButtonStyles::Populate},
        {RegularListBoxStyles::Name, &RegularListBoxStyles::Populate},
        {TabControlStyles::Name, &TabControlStyles::Populate},
        {TextBoxButtonStyles::Name, &TextBoxButtonStyles::Populate},
        {TextBoxStyles::Name, &TextBoxStyles::Populate},
        {ThemeSwitchStyles::Name, &ThemeSwitchStyles::Populate},
        {TitleLabelStyles::Name, &TitleLabelStyles::Populate},
        {ToggleSwitchStyles::Name, &ToggleSwitchStyles::Populate},
        {ToolbarButtonStyles::Name, &ToolbarButtonStyles::Populate},
    };
    return files;
}

} // namespace

// The closing text box rule uses bare type selectors, so although it is added last, a rule with a
// class selector that sets the same property is more specific and still wins. Its colour is given
// as a resource key, not a fixed value.
void CoreStyleSheet::Populate(StyleCollection& sheet) {
    AddResources(sheet.Resources());

    for (const auto& [name, populate] : StyleFiles()) {
        // The collection is held by a shared pointer so that ownership can pass to the sheet.
        // Whatever a fill function does, such as the merging of control resources for combo boxes,
        // is applied to this collection and not to the sheet.
        auto file = std::make_shared<StyleCollection>(name);
        populate(*file);
        // Filling comes first because the move leaves the local pointer empty; using it after this
        // line would dereference null.
        sheet.Add(std::move(file));
    }

    // Text boxes: selection in the light accent. The caret is drawn in the text colour, which the
    // application palette gives as the primary text colour.
    sheet.Add(StyleRule{QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox"),
                        {{QStringLiteral("selection-background-color"),
                          DynamicResource{QStringLiteral("SystemAccentColorLight2"), {}}}}});
}

} // namespace Lumo::Controls::Core
