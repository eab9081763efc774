#pragma once
// The file side of the CSV exchange: reading a file whole into lines, writing one in place.
#include <QByteArray>
#include <QStringList>

#include <filesystem>

namespace Lumo::AppServices::SwissEph::ReferenceData::detail {

// The whole content of the file. FileNotFoundException "The file '<path>' was not found." when
// there is no file at the path (or it is a folder); other failures as the file errors of the
// system (UnauthorizedAccessException, IOException, ...).
QByteArray ReadCsvFile(const std::filesystem::path& filePath);

// The lines of a file's content, numbered from 1 by their index + 1. The text is UTF-8 unless a
// byte-order mark says otherwise (UTF-8, UTF-16 or UTF-32); the mark is not part of the first line.
// CR LF, LF and CR each end a line; a final line break does not start another line. Bytes that are
// not valid in the encoding read as U+FFFD.
QStringList DecodeCsvLines(const QByteArray& content);

// Creates the folder when missing, then creates or replaces the file and writes `content` in place.
// Failures as the file errors of the system.
void WriteCsvFile(const std::filesystem::path& filePath, const QByteArray& content);

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
