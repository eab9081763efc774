#pragma once
// A solid brush resource bound to a palette colour key. It is built once and never rebuilt: it shows
// whatever colour its key has in the theme variant in force, so it follows every variant switch.
#include <QMetaType>
#include <QString>

#include <memory>

namespace Lumo::PresentationServices {

struct ThemeBrush {
    QString ColorKey;
};

} // namespace Lumo::PresentationServices

Q_DECLARE_METATYPE(std::shared_ptr<const Lumo::PresentationServices::ThemeBrush>)
