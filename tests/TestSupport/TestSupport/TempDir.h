#pragma once
#include <filesystem>
#include <string>

namespace TestSupport {

// A fresh, empty folder that is removed with everything in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Writes text to a file, replacing it.
void WriteFile(const std::filesystem::path& path, const std::string& text);
// Reads a whole file; empty when missing.
std::string ReadFile(const std::filesystem::path& path);

} // namespace TestSupport
