#pragma once
// The application's typeface: Inter, with DejaVu Sans for anything Inter lacks or where Inter is not
// installed. Text metrics drive layout, so tests pin the same font the application uses.
#include <QFont>
#include <QStringList>

namespace Lumo::PresentationServices::ApplicationFont {

QStringList Families();
// The application font at a pixel size.
QFont Create(int pixelSize);
// Makes it the application's default font.
void Apply(int pixelSize);

} // namespace Lumo::PresentationServices::ApplicationFont
