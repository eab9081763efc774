#include "Controls.Core/Utilities/InputKey.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace Lumo::Controls::Core::Utilities {

namespace {
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
} // namespace

bool InputKey::IsNumericKey(int qtKey) { return qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9; }

bool InputKey::IsNavigationKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool InputKey::IsGridRowDeleteKey(const QKeyEvent& event, const QWidget* source) {
    if (event.key() != Qt::Key_Backspace && event.key() != Qt::Key_Delete) return false;
    // A grid's cells are not widgets: the grid itself holds the focus of a selected cell, and an
    // editor opened in a cell is a child of the grid's viewport.
    for (const QWidget* w = source; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w)) {
            if (w != source) return false;
            // A grid editing its current cell marks itself with the dynamic property "edited".
            return !w->property(EditedProperty).toBool();
        }
    }
    return true;
}

QString InputKey::KeepDigits(const QString& text) {
    QString result;
    for (QChar c : text) {
        if (IsAsciiDigit(c)) result += c;
    }
    return result;
}

int InputKey::FindDecimalComma(const QString& text) {
    if (text.count(u',') != 1 || text.contains(u'.')) return -1;
    const auto comma = text.indexOf(u',');
    if (comma + 1 < text.size() && IsAsciiDigit(text[comma + 1])) return static_cast<int>(comma);
    return -1;
}

QString InputKey::KeepSignedDecimal(const QString& text) {
    if (text.isEmpty()) return {};
    const int comma = FindDecimalComma(text);
    QString result;
    bool pointKept = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            result += c;
        } else if ((c == u'.' || i == comma) && !pointKept) {
            result += u'.';
            pointKept = true;
        } else if (c == u'-' && result.isEmpty()) {
            result += c;
        }
    }
    return result;
}

} // namespace Lumo::Controls::Core::Utilities
