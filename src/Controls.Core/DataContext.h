#pragma once
// The view model a window shows, held on the window so that controls inside it can find the view
// model they work with (the editor grid finds its list editor this way).
#include "Common/ObservableObject.h"

#include <QMetaType>
#include <QWidget>

#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<Lumo::INotifyPropertyChanged>)

namespace Lumo::Controls::Core::DataContext {

inline constexpr const char* PropertyName = "DataContext";

inline void Set(QWidget& window, std::shared_ptr<INotifyPropertyChanged> viewModel) {
    window.setProperty(PropertyName, QVariant::fromValue(std::move(viewModel)));
}

// The view model held on `widget` itself; null when there is none.
inline std::shared_ptr<INotifyPropertyChanged> Get(const QWidget& widget) {
    return widget.property(PropertyName).value<std::shared_ptr<INotifyPropertyChanged>>();
}

} // namespace Lumo::Controls::Core::DataContext
