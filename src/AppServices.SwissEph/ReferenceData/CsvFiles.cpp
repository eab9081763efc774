#include "AppServices.SwissEph/ReferenceData/CsvFiles.h"

#include "Common/Exceptions.h"
#include "Infrastructure/BoundedFileRead.h"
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
    std::string content = Infrastructure::ReadRegularFile(filePath, MaxCsvFileBytes);
    return QByteArray(content.data(), static_cast<qsizetype>(content.size()));
}

namespace {

// Windows-1252 is ISO 8859-1 except for 0x80 to 0x9F, which hold printable characters; the five
// codes it leaves undefined keep their control characters, as browsers decode them.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = QChar(code >= 0x80 && code < 0xA0 ? Windows1252High[code - 0x80] : char16_t(code));
    }
    return text;
}

QString DecodeText(const QByteArray& content, bool& readAsWindows1252) {
    readAsWindows1252 = false;
    // A byte-order mark chooses the encoding, and the decoder drops the mark itself.
    const auto marked = QStringConverter::encodingForData(content);
    if (marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decoder(*marked);
        return decoder.decode(content);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(content);
    if (!utf8.hasError()) return text;
    // Not UTF-8: what spreadsheets export in the West, where every byte is a character, so
    // nothing is lost. A UTF-8 mark on such a file is not part of its text either.
    readAsWindows1252 = true;
    QByteArrayView bytes(content);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    return DecodeWindows1252(bytes);
}

} // namespace

DecodedCsv DecodeCsvLines(const QByteArray& content) {
    DecodedCsv decoded;
    const QString text = DecodeText(content, decoded.ReadAsWindows1252);
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        decoded.Lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < length) decoded.Lines.append(text.mid(start));
    return decoded;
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
