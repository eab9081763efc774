#include "AppServices.SwissEph/ReferenceData/CsvFiles.h"

#include "Common/Exceptions.h"
#include "Infrastructure/FileErrors.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Lumo::AppServices::SwissEph::ReferenceData::detail {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now, reporting a failure (a late write error shows up here).
    void Close(const std::filesystem::path& path) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR) Infrastructure::ThrowFileError(errno, path);
    }

private:
    int m_fd;
};

} // namespace

QByteArray ReadCsvFile(const std::filesystem::path& filePath) {
    struct stat st {};
    // As the user sees it: a path that cannot be examined, or names a folder, holds no file.
    if (::stat(filePath.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        throw FileNotFoundException("The file '" + filePath.string() + "' was not found.");
    FileDescriptor file(::open(filePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) Infrastructure::ThrowFileError(errno, filePath);
    QByteArray content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Infrastructure::ThrowFileError(errno, filePath);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<qsizetype>(n));
    }
    return content;
}

QStringList DecodeCsvLines(const QByteArray& content) {
    // Only a byte-order mark chooses another encoding; the decoder drops the mark itself.
    const auto encoding = QStringConverter::encodingForData(content);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(content);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < length) lines.append(text.mid(start));
    return lines;
}

void WriteCsvFile(const std::filesystem::path& filePath, const QByteArray& content) {
    const auto folder = filePath.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) Infrastructure::ThrowFileError(error.value(), folder);
    }
    FileDescriptor file(::open(filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0) Infrastructure::ThrowFileError(errno, filePath);
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(file.Get(), content.constData() + done, static_cast<std::size_t>(content.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Infrastructure::ThrowFileError(errno, filePath);
        }
        done += n;
    }
    file.Close(filePath);
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
