#include "Library/Localization.h"

#include <QLocale>
#include <QString>

namespace Lumo::Library {

Localization::Patterns Localization::ForShortDatePattern(std::string_view shortDatePattern) {
    // Only the first character matters; letters other than y and d (M, a quote, a non-Latin
    // letter) all mean month first. Folding is ASCII-only on purpose: the format letters are ASCII.
    char first = shortDatePattern.empty() ? '\0' : shortDatePattern.front();
    if (first >= 'A' && first <= 'Z') first = static_cast<char>(first - 'A' + 'a');
    if (first == 'y') return {"yyyy/MM/dd", "yyyy/MM/dd HH:mm:ss", "yyyy MMM dd", "yyyy MMM dd HH:mm:ss", "0000/00/00"};
    if (first == 'd') return {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd MMM yyyy", "dd MMM yyyy HH:mm:ss", "00/00/0000"};
    return {"MM/dd/yyyy", "MM/dd/yyyy HH:mm:ss", "MMM dd, yyyy", "MMM dd, yyyy HH:mm:ss", "00/00/0000"};
}

const Localization::Patterns& Localization::Current() {
    static const Patterns patterns =
        ForShortDatePattern(QLocale::system().dateFormat(QLocale::ShortFormat).toStdString());
    return patterns;
}

} // namespace Lumo::Library
