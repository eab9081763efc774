/*
 * Turns an asset address into a decoded image through a process-wide cache guarded by one mutex.
 * The variant overload filters by type and passes text on to the string overload, which looks in
 * the cache and calls Load on a miss. Load throws on failure, before anything is cached.
 */
#include "Controls.Core/ValueConverters/AssetPathToImageConverter.h"

#include "Common/Exceptions.h"

#include <QFile>
#include <QImageReader>

#include <atomic>
#include <map>
#include <mutex>

namespace Lumo::Controls::Core::ValueConverters {

namespace {

std::mutex& CacheLock() {
    static std::mutex lock;
    return lock;
}

// Never destroyed: worker threads that outlive main may still look an image up.
std::map<QString, QImage>& Cache() {
    static auto* cache = new std::map<QString, QImage>();
    return *cache;
}

// Atomic because LoadCount reads it without taking the cache lock.
std::atomic<int> g_loads{0};

} // namespace

std::optional<QImage> AssetPathToImageConverter::Convert(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return Convert(value.toString());
}

std::optional<QImage> AssetPathToImageConverter::Convert(const QString& address) {
    if (address.trimmed().isEmpty()) return std::nullopt;
    // Held through the load too, so two threads asking for the same new address decode it once;
    // the second finds it cached.
    std::lock_guard lock(CacheLock());
    auto& cache = Cache();
    if (auto it = cache.find(address); it != cache.end()) return it->second;
    QImage image = Load(address);
    // The key is the address as given, so ":/a.png" and "a.png" are cached separately.
    cache.emplace(address, image);
    return image;
}

QVariant AssetPathToImageConverter::ConvertBack(const QVariant&) {
    throw NotSupportedException("AssetPathToImageConverter converts one way only.");
}

int AssetPathToImageConverter::LoadCount() {
    return g_loads.load();
}

QImage AssetPathToImageConverter::Load(const QString& address) {
    // Counted before the checks, so failed loads count too.
    ++g_loads;
    const QString path = address.startsWith(QLatin1Char(':')) ? address : QStringLiteral(":/") + address;
    if (!QFile::exists(path)) throw IOException("The asset '" + address.toStdString() + "' does not exist.");
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw IOException("The asset '" + address.toStdString() +
                          "' could not be decoded: " + reader.errorString().toStdString());
    return image;
}

} // namespace Lumo::Controls::Core::ValueConverters
