#pragma once
// What the about dialog shows: the product name, the installed version and the address of the
// application's icon image. The values are fixed for the dialog's life.
#include "Common/ObservableQObject.h"
#include "Common/PropertyDescriptor.h"

#include <QString>

#include <optional>

namespace Lumo::Dialogs::Core {

class AboutDialogViewModel : public ObservableQObject {
    Q_OBJECT
public:
    static inline const QString ProductName = QStringLiteral("Orrivel");
    static inline const QString DefaultIconAssetPath = QStringLiteral("Assets/Images/orrivel-icon.png");

    AboutDialogViewModel(QString applicationName, QString versionNumber, std::optional<QString> iconAssetPath,
                         QObject* parent = nullptr);
    // The installed program's values: "Orrivel", ApplicationVersion::Get and the application's icon image.
    static AboutDialogViewModel* CreateForApplication(QObject* parent = nullptr);

    const QString& ApplicationName() const { return m_applicationName; }
    const QString& VersionNumber() const { return m_versionNumber; }
    const std::optional<QString>& IconAssetPath() const { return m_iconAssetPath; }
    // True when IconAssetPath is neither absent, empty nor white space only.
    bool HasIconAsset() const;

    // The descriptors the view binds to (read-only; the values never change while the dialog is open).
    static const PropertyDescriptorPtr& ApplicationNameProperty();
    static const PropertyDescriptorPtr& VersionNumberProperty();
    static const PropertyDescriptorPtr& IconAssetPathProperty();
    static const PropertyDescriptorPtr& HasIconAssetProperty();

private:
    QString m_applicationName;
    QString m_versionNumber;
    std::optional<QString> m_iconAssetPath;
};

} // namespace Lumo::Dialogs::Core
