/*
 * Holds the about dialog's values and publishes them to the view through read-only property
 * descriptors. A view model is built from given values or by the factory with the application's
 * own, and the descriptors' getters read back through the public accessors. Whether there is an
 * icon is worked out from the path on request, not stored.
 */
#include "Dialogs.Core/AboutDialogViewModel.h"

#include "AppServices.Core/ApplicationVersion.h"

namespace Lumo::Dialogs::Core {

AboutDialogViewModel::AboutDialogViewModel(QString applicationName, QString versionNumber,
                                           std::optional<QString> iconAssetPath, QObject* parent)
    : ObservableQObject(parent), m_applicationName(std::move(applicationName)),
      m_versionNumber(std::move(versionNumber)), m_iconAssetPath(std::move(iconAssetPath)) {}

// Without a parent the caller owns the result; AboutDialogWindow makes itself the parent of the
// view model it is given.
AboutDialogViewModel* AboutDialogViewModel::CreateForApplication(QObject* parent) {
    return new AboutDialogViewModel(ProductName, QString::fromStdString(AppServices::Core::ApplicationVersion::Get()),
                                    DefaultIconAssetPath, parent);
}

const PropertyDescriptorPtr& AboutDialogViewModel::ApplicationNameProperty() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid and callers share one descriptor.
    static const auto descriptor = MakeProperty<AboutDialogViewModel>(
        "ApplicationName", [](const AboutDialogViewModel& vm) { return vm.ApplicationName(); });
    return descriptor;
}

const PropertyDescriptorPtr& AboutDialogViewModel::VersionNumberProperty() {
    static const auto descriptor = MakeProperty<AboutDialogViewModel>(
        "VersionNumber", [](const AboutDialogViewModel& vm) { return vm.VersionNumber(); });
    return descriptor;
}

const PropertyDescriptorPtr& AboutDialogViewModel::IconAssetPathProperty() {
    static const auto descriptor = MakeProperty<AboutDialogViewModel>(
        "IconAssetPath", [](const AboutDialogViewModel& vm) { return vm.IconAssetPath(); });
    return descriptor;
}

const PropertyDescriptorPtr& AboutDialogViewModel::HasIconAssetProperty() {
    static const auto descriptor = MakeProperty<AboutDialogViewModel>(
        "HasIconAsset", [](const AboutDialogViewModel& vm) { return vm.HasIconAsset(); });
    return descriptor;
}

bool AboutDialogViewModel::HasIconAsset() const {
    // Trimming serves the test alone, and the stored path keeps its spaces. An absent path and "
    // " both give false.
    return m_iconAssetPath && !m_iconAssetPath->trimmed().isEmpty();
}

} // namespace Lumo::Dialogs::Core
