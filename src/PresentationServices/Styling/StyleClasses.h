#pragma once
// Style classes on widgets: the dynamic property "classes", a QStringList, matched in the application
// style sheet by [classes~="name"]. Changing the classes at run time re-polishes the widget and its
// descendants, so that rules on the widget and rules that select through it both take effect.
#include <QString>
#include <QStringList>

class QWidget;

namespace Lumo::PresentationServices::StyleClasses {

inline constexpr const char* PropertyName = "classes";

QStringList Get(const QWidget* widget);
bool Has(const QWidget* widget, const QString& styleClass);
// Adds the class when missing; returns whether the classes changed.
bool Add(QWidget* widget, const QString& styleClass);
// Removes the class when present; returns whether the classes changed.
bool Remove(QWidget* widget, const QString& styleClass);
// Adds or removes the class.
bool Set(QWidget* widget, const QString& styleClass, bool present);
// Re-applies the style sheet to the widget and all its descendants.
void Repolish(QWidget* widget);

} // namespace Lumo::PresentationServices::StyleClasses
