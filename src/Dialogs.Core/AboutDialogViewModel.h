#pragma once
// What the about dialog shows: the product name, the installed version and the address of the
// application's icon image. The values are fixed for the dialog's life.
#include <QObject>
#include <QString>

#include <optional>

namespace Lumo::Dialogs::Core {

class AboutDialogViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ApplicationName READ ApplicationName CONSTANT)
    Q_PROPERTY(QString VersionNumber READ VersionNumber CONSTANT)
    Q_PROPERTY(bool HasIconAsset READ HasIconAsset CONSTANT)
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

private:
    QString m_applicationName;
    QString m_versionNumber;
    std::optional<QString> m_iconAssetPath;
};

} // namespace Lumo::Dialogs::Core
