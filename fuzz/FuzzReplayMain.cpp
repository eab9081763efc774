// Replays inputs through a fuzz target's entry point without libFuzzer, so that the normal build
// keeps every fuzz target compiling and the tests run its seed corpus and the inputs that once
// crashed it. Arguments: files, or folders whose files (sorted by name; dot files and README notes
// left out) are replayed. A target reports a fault by aborting, which fails the test.
//
//     <target>_replay <file or folder>...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool Replayable(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return !name.starts_with('.') && name != "README";
}

bool Replay(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
    // A copy of exactly the input's length, so that a read past its end is caught by the sanitizer.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file or folder>...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file() && Replayable(entry.path())) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                if (!Replay(file)) return 1;
                ++replayed;
            }
        } else if (std::filesystem::is_regular_file(path, error)) {
            if (!Replay(path)) return 1;
            ++replayed;
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
