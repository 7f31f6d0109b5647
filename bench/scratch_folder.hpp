#pragma once
// A scratch folder of one benchmark below the system's temporary folder, named after the benchmark
// and the process, so that two benchmark processes never write into or remove each other's folder:
// made at its first use and removed with everything in it when the process ends.
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace talven::bench {

class ScratchFolder {
public:
    explicit ScratchFolder(std::string name) : name_(std::move(name)) {}
    ~ScratchFolder() {
        if (dir_.empty()) return;
        std::error_code ec;
        // Leave the folder first where a benchmark worked inside it.
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& dir() {
        if (dir_.empty()) {
            dir_ = std::filesystem::temp_directory_path() /
                   ("talven-bench-" + name_ + "-" + std::to_string(::getpid()));
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
        }
        return dir_;
    }

private:
    std::string name_;
    std::filesystem::path dir_;
};

}  // namespace talven::bench
