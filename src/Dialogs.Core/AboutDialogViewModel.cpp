#include "Dialogs.Core/AboutDialogViewModel.h"

#include "AppServices.Core/ApplicationVersion.h"

namespace Lumo::Dialogs::Core {

AboutDialogViewModel::AboutDialogViewModel(QString applicationName, QString versionNumber,
                                           std::optional<QString> iconAssetPath, QObject* parent)
    : QObject(parent), m_applicationName(std::move(applicationName)), m_versionNumber(std::move(versionNumber)),
      m_iconAssetPath(std::move(iconAssetPath)) {}

AboutDialogViewModel* AboutDialogViewModel::CreateForApplication(QObject* parent) {
    return new AboutDialogViewModel(ProductName, QString::fromStdString(AppServices::Core::ApplicationVersion::Get()),
                                    DefaultIconAssetPath, parent);
}

bool AboutDialogViewModel::HasIconAsset() const {
    return m_iconAssetPath && !m_iconAssetPath->trimmed().isEmpty();
}

} // namespace Lumo::Dialogs::Core
