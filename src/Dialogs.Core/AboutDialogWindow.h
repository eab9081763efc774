#pragma once
// The about box: the application's icon, its name in large type, its version and a one-line notice
// naming the maker, with a Close button. A small window of fixed size, shown modally over the main
// window; it owns its view model.
#include "Dialogs.Core/AboutDialogViewModel.h"
#include "DialogServices/DialogWindow.h"

#include <QImage>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace Lumo::Dialogs::Core {

class AboutDialogWindow final : public DialogServices::DialogWindow {
    Q_OBJECT
public:
    // From an application asset address to its decoded image; none when it cannot be found or
    // decoded (the application's asset-to-image converter).
    using AssetImageConverter = std::function<std::optional<QImage>(const QString& assetPath)>;

    static inline const QString Title = QStringLiteral("About Dialog");
    static inline const QString MakerNotice = QStringLiteral("Orrivel is made by Lumo.");
    static constexpr int WindowWidth = 327;
    static constexpr int WindowHeight = 225;
    static constexpr int IconSide = 60;

    // Takes ownership of the view model.
    AboutDialogWindow(AboutDialogViewModel* viewModel, AssetImageConverter converter, QWidget* parent = nullptr);

    AboutDialogViewModel* ViewModel() const { return m_viewModel; }

private:
    AboutDialogViewModel* m_viewModel;
};

} // namespace Lumo::Dialogs::Core
