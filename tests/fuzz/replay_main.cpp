// A fuzz target's inputs run once each, without libFuzzer, by any compiler: the files named and
// the files of the folders named, in name order, as libFuzzer runs a corpus. An input longer than
// the target's -max_len is refused (exit status 1): libFuzzer would read only its first bytes.
// When the process ends the target writes what its inputs reached (fuzz::BoundsReached).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    // The target puts its -max_len among the flags; every other argument names inputs.
    LLVMFuzzerInitialize(&argc, &argv);
    std::size_t max_len = 0;
    std::vector<std::filesystem::path> inputs;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg.rfind("-max_len=", 0) == 0) {
            max_len = std::stoul(arg.substr(9));
            continue;
        }
        const std::filesystem::path path = std::filesystem::absolute(arg);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.push_back(path);
        }
    }
    for (const std::filesystem::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (max_len > 0 && bytes.size() > max_len) {
            std::fprintf(stderr, "%s: %zu bytes, longer than -max_len=%zu\n", path.c_str(), bytes.size(), max_len);
            return 1;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return 0;
}
