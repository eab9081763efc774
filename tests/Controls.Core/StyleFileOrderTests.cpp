/*
 * Fills the core style sheet and reads back the names of the style collections nested in it. Those
 * names are tested in two ways: a set of required files must be present, and everything present
 * must follow the order of the list below. The second test looks at relative order only, so a
 * listed file that is absent from the sheet and not required does not fail it.
 */
#include "Controls.Core/Styles/CoreStyleSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo::Controls::Core;
using namespace Lumo::PresentationServices;

namespace {

// The include order of the sheet's style files (alphabetical by file name, except that
// RegularListBoxStyles follows StatusIndicatorStyles).
const QStringList IncludeOrder{
    "Styles/CalendarDatePickerStyles", "Styles/CheckBoxStyles",        "Styles/ComboBoxStyles",
    "Styles/DataGridCellStyles",       "Styles/DataGridStyles",        "Styles/DisplayDataGridStyles",
    "Styles/DropdownStyles",           "Styles/DropDownToolbarButtonStyles", "Styles/EditButtonStyles",
    "Styles/EditorDataGridStyles",     "Styles/GroupedListBoxStyles",  "Styles/InlineButtonStyles",
    "Styles/LabelStyles",              "Styles/LayoutButtonStyles",    "Styles/ListBoxStyles",
    "Styles/MaskedDatePickerStyles",   "Styles/MaskedTimePickerStyles", "Styles/MenuItemButtonStyles",
    "Styles/MenuItemStyles",           "Styles/NumericDataGridStyles", "Styles/PanelListBoxStyles",
    "Styles/PathIconStyles",           "Styles/PresetButtonStyles",    "Styles/RegularButtonStyles",
    "Styles/RepeatButtonStyles",       "Styles/RunButtonStyles",       "Styles/StatusIndicatorStyles",
    "Styles/RegularListBoxStyles",     "Styles/TabControlStyles",      "Styles/TextBoxButtonStyles",
    "Styles/TextBoxStyles",            "Styles/ThemeSwitchStyles",     "Styles/TitleLabelStyles",
    "Styles/ToggleSwitchStyles",       "Styles/ToolbarButtonStyles",
};

} // namespace

TEST(CoreStyleSheetTest, TheDataEntryStyleFilesAreIncludedInTheirPlaces) {
    StyleCollection sheet(CoreStyleSheet::Name);
    CoreStyleSheet::Populate(sheet);
    QStringList included;
    for (const auto& item : sheet.Items()) {
        // An item of the sheet is a variant. Only nested collections carry a file name, so items
        // of other kinds are passed over.
        if (auto nested = std::get_if<std::shared_ptr<StyleCollection>>(&item)) included << (*nested)->Name();
    }
    for (const char* file : {"Styles/CalendarDatePickerStyles", "Styles/CheckBoxStyles", "Styles/ComboBoxStyles",
                             "Styles/EditButtonStyles", "Styles/InlineButtonStyles", "Styles/MaskedDatePickerStyles",
                             "Styles/MaskedTimePickerStyles", "Styles/TextBoxButtonStyles", "Styles/DataGridCellStyles",
                             "Styles/DataGridStyles", "Styles/DisplayDataGridStyles", "Styles/EditorDataGridStyles",
                             "Styles/NumericDataGridStyles", "Styles/TabControlStyles", "Styles/PathIconStyles",
                             "Styles/ToggleSwitchStyles"}) {
        // EXPECT rather than ASSERT, so one run reports every missing file by name.
        EXPECT_TRUE(included.contains(QString::fromLatin1(file))) << file;
    }
    // Every file present comes in the include order, each once.
    int last = -1;
    for (const QString& name : included) {
        const auto at = IncludeOrder.indexOf(name);
        // `indexOf` gives -1 for a name that is not in the list, so a newly included style file
        // must be entered there too. The test stops here, since -1 has no place to compare.
        ASSERT_GE(at, 0) << name.toStdString();
        // The strict comparison also catches duplicates, as a second copy has `at` equal to
        // `last`. StatusIndicatorStyles at 26 followed by RegularListBoxStyles at 27 passes; the
        // reverse fails.
        EXPECT_GT(at, last) << name.toStdString();
        last = static_cast<int>(at);
    }
}
