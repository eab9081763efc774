#pragma once
// The file side of the CSV exchange: reading a file whole into lines, writing one in place.
#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <filesystem>

namespace Lumo::AppServices::SwissEph::ReferenceData::detail {

// The most an import reads: a list of a hundred thousand places or records takes about 10 MB.
inline constexpr std::int64_t MaxCsvFileBytes = 32 * 1024 * 1024;

// The whole content of the file. FileNotFoundException "The file '<path>' was not found." when
// there is no file at the path (or it is a folder); NotARegularFileException for a named pipe or a
// device, FileTooLargeException for a file over MaxCsvFileBytes (neither is waited on or read);
// other failures as the file errors of the system (UnauthorizedAccessException, IOException, ...).
QByteArray ReadCsvFile(const std::filesystem::path& filePath);

struct DecodedCsv {
    QStringList Lines;
    // The content was not valid UTF-8 and was read as Windows-1252.
    bool ReadAsWindows1252 = false;
};

// The lines of a file's content, numbered from 1 by their index + 1. The text is UTF-8 unless a
// byte-order mark says otherwise (UTF-8, UTF-16 or UTF-32); the mark is not part of the first line.
// Content that is not valid UTF-8 (and has no UTF-16 or UTF-32 mark) is read as Windows-1252, the
// encoding spreadsheets export in, in which every byte is a character: "Z\xFCrich" reads as
// "Zürich", never as a replacement character. CR LF, LF and CR each end a line; a final line break
// does not start another line.
DecodedCsv DecodeCsvLines(const QByteArray& content);

// Creates the folder when missing, then creates or replaces the file and writes `content` in place.
// Failures as the file errors of the system.
void WriteCsvFile(const std::filesystem::path& filePath, const QByteArray& content);

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
