#include "PresentationServices/Styling/StyleClasses.h"

#include "Common/Exceptions.h"

#include <QStyle>
#include <QWidget>

namespace Lumo::PresentationServices::StyleClasses {

namespace {
void CheckArguments(const QWidget* widget, const QString& styleClass) {
    if (!widget) throw ArgumentNullException("The widget must not be null.", "widget");
    if (styleClass.isEmpty() || styleClass.contains(QLatin1Char(' '))) {
        throw ArgumentException("A style class is one non-empty word: '" + styleClass.toStdString() + "'.",
                                "styleClass");
    }
}

// A widget the style has not polished yet is left alone: its first polish (when it is shown or
// measured) reads the classes it has by then. Building a window adds many classes to widgets
// nobody has polished, and polishing each of them and its children there cost more than the
// window's first polish itself.
void RepolishOne(QWidget* w) {
    if (!w->testAttribute(Qt::WA_WState_Polished)) return;
    QStyle* style = w->style();
    style->unpolish(w);
    style->polish(w);
}
} // namespace

QStringList Get(const QWidget* widget) {
    if (!widget) return {};
    return widget->property(PropertyName).toStringList();
}

bool Has(const QWidget* widget, const QString& styleClass) { return Get(widget).contains(styleClass); }

bool Add(QWidget* widget, const QString& styleClass) {
    CheckArguments(widget, styleClass);
    QStringList classes = Get(widget);
    if (classes.contains(styleClass)) return false;
    classes.append(styleClass);
    widget->setProperty(PropertyName, classes);
    Repolish(widget);
    return true;
}

bool Remove(QWidget* widget, const QString& styleClass) {
    CheckArguments(widget, styleClass);
    QStringList classes = Get(widget);
    if (classes.removeAll(styleClass) == 0) return false;
    widget->setProperty(PropertyName, classes);
    Repolish(widget);
    return true;
}

bool Set(QWidget* widget, const QString& styleClass, bool present) {
    return present ? Add(widget, styleClass) : Remove(widget, styleClass);
}

void Repolish(QWidget* widget) {
    if (!widget) throw ArgumentNullException("The widget must not be null.", "widget");
    RepolishOne(widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) RepolishOne(child);
    widget->update();
}

} // namespace Lumo::PresentationServices::StyleClasses
