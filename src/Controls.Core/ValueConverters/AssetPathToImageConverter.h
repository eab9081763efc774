#pragma once
// From the address of an application asset (a Qt resource: ":/Assets/Images/x.png", or
// "Assets/Images/x.png", read as ":/Assets/Images/x.png") to its decoded image. Images are kept in one
// process-wide cache, so an address that loaded once is never loaded again; a failed load caches
// nothing and the next conversion tries again.
#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

namespace Lumo::Controls::Core::ValueConverters {

class AssetPathToImageConverter {
public:
    AssetPathToImageConverter() = delete;

    // None for a value that is not text, or empty or white-space text. An address that names no
    // asset, or one that does not decode, is an IOException.
    static std::optional<QImage> Convert(const QVariant& value);
    static std::optional<QImage> Convert(const QString& address);
    // The converter is one-way: always a NotSupportedException.
    [[noreturn]] static QVariant ConvertBack(const QVariant& value);

    // How many loads have run (tests check that the cache is used).
    static int LoadCount();

private:
    static QImage Load(const QString& address);
};

} // namespace Lumo::Controls::Core::ValueConverters
