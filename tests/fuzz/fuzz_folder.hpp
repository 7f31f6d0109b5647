#pragma once
// The working folder of a fuzz target's process: a new folder below the temporary folder
// ($TMPDIR, or /tmp), entered on the first call and removed with everything in it when the
// process ends by exit() or a return from main (as libFuzzer ends a run that found nothing): the
// static object's destructor runs then.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace talven::fuzz {

class WorkingFolder {
public:
    WorkingFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "talven-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        path_ = name;
        std::filesystem::current_path(path_);
    }
    ~WorkingFolder() {
        std::error_code ec;
        std::filesystem::current_path(path_.parent_path(), ec);
        std::filesystem::remove_all(path_, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes and enters the process's working folder on the first call; returns its path.
inline const std::filesystem::path& enter_working_folder() {
    static const WorkingFolder folder;
    return folder.path();
}

}  // namespace talven::fuzz
