#include "control/folder_beneath.hpp"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace talven {

namespace {

// The links one way may follow, as the system bounds them.
constexpr int LINK_BOUND = 40;

// Puts the parts of `path` (empty and "." parts passed over) before the parts still to walk.
void put_in_front(std::deque<std::string>& parts, std::string_view path) {
    std::vector<std::string> split;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") split.emplace_back(part);
        start = end + 1;
    }
    parts.insert(parts.begin(), split.begin(), split.end());
}

// The target of the link `name` in `folder`; false when `name` is no link.
bool read_link(int folder, const std::string& name, std::string& target) {
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(folder, name.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return false;
    text.resize(static_cast<std::size_t>(n));
    target = std::move(text);
    return true;
}

// The folders of a walk: its top (the base, or the root after an absolute link) and the folders
// opened below it, the last the folder reached. Inside the base, ".." goes back along the way and
// never above the base; after an absolute link the walk is outside until it reaches the base
// itself, where it goes on inside.
class Walk {
public:
    explicit Walk(int base) : base_(base), top_(base) {}
    ~Walk() {
        close_way();
        close_top();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    int here() const { return way_.empty() ? top_ : way_.back(); }
    bool inside() const { return inside_; }

    // One folder up; false where that leaves the base.
    bool up() {
        if (!way_.empty()) {
            ::close(way_.back());
            way_.pop_back();
            return true;
        }
        return !inside_;  // the root's ".." is the root
    }
    // Into the folder `fd` just opened in here(); false (errno) where the base cannot be looked at.
    bool down(int fd) {
        way_.push_back(fd);
        return inside_ || enter_if_base(fd);
    }
    // Starts again at the root, for a link with an absolute target; false (errno) where it cannot.
    bool from_root() {
        close_way();
        close_top();
        top_ = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (top_ < 0) return false;
        owns_top_ = true;
        inside_ = false;
        return enter_if_base(top_);
    }
    // The folder reached, as a descriptor of its own; -1 and EXDEV where it lies outside the base.
    int finish() {
        if (!inside_) {
            errno = EXDEV;
            return -1;
        }
        if (way_.empty()) return ::openat(base_, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int fd = way_.back();
        way_.pop_back();
        return fd;
    }

private:
    // When `fd` is the base itself, the walk goes on inside it, from it.
    bool enter_if_base(int fd) {
        if (!base_known_) {
            if (::fstatat(base_, ".", &base_stat_, 0) != 0) return false;
            base_known_ = true;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) return false;
        if (st.st_dev != base_stat_.st_dev || st.st_ino != base_stat_.st_ino) return true;
        close_way();
        close_top();
        inside_ = true;
        return true;
    }
    void close_way() {
        for (const int fd : way_) ::close(fd);
        way_.clear();
    }
    void close_top() {
        if (owns_top_) ::close(top_);
        owns_top_ = false;
        top_ = base_;
    }

    int base_;
    int top_;
    bool owns_top_ = false;
    bool inside_ = true;
    std::vector<int> way_;
    bool base_known_ = false;
    struct stat base_stat_ {};
};

}  // namespace

int open_folder_beneath(int base, std::string_view rest) {
    Walk walk(base);
    std::deque<std::string> parts;
    put_in_front(parts, rest);
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == "..") {
            if (walk.up()) continue;
            errno = EXDEV;
            return -1;
        }
        const int next = ::openat(walk.here(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            if (!walk.down(next)) return -1;
            continue;
        }
        const int why = errno;
        std::string target;
        // A link is no folder to an open that follows none (ENOTDIR, or ELOOP on some systems).
        if ((why != ENOTDIR && why != ELOOP) || !read_link(walk.here(), part, target)) {
            // Outside the base the way has left it already, wherever it would have gone on.
            errno = walk.inside() ? why : EXDEV;
            return -1;
        }
        if (++links > LINK_BOUND) {
            errno = ELOOP;
            return -1;
        }
        put_in_front(parts, target);
        if (target.starts_with('/') && !walk.from_root()) return -1;
    }
    return walk.finish();
}

}  // namespace talven
