#pragma once
// The words an editor builds its messages from ("Delete the selected records?").
#include <QString>

namespace Lumo::Dialogs::SwissEph::ViewModels {

struct ReferenceDataNouns {
    QString Singular;          // one item, in running text
    QString Plural;            // several items, in running text
    QString ShortSingular;     // one item, short form
    QString ShortPlural;       // several items, short form
    QString TitlePlural;       // several items, capitalised
    QString ExportTitlePlural; // several items, in the export picker's title
    QString FileNameStem;      // start of the suggested export file name

    friend bool operator==(const ReferenceDataNouns&, const ReferenceDataNouns&) = default;

    // "ReferenceDataNouns { Singular = location, ... }".
    QString ToString() const {
        return QStringLiteral("ReferenceDataNouns { Singular = %1, Plural = %2, ShortSingular = %3, ShortPlural = %4, "
                              "TitlePlural = %5, ExportTitlePlural = %6, FileNameStem = %7 }")
            .arg(Singular, Plural, ShortSingular, ShortPlural, TitlePlural, ExportTitlePlural, FileNameStem);
    }
};

} // namespace Lumo::Dialogs::SwissEph::ViewModels
