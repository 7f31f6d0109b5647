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

std::vector<std::string_view> path_parts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

namespace {

// A part still to walk, with the link whose target it comes from (-1: a part of the path itself),
// so that a ".." that climbs out is laid to the link that holds it.
struct WayPart {
    std::string name;
    int link = -1;  // index into the links followed
};

// Puts the parts of `path`, from link `link`, before the parts still to walk.
void put_in_front(std::deque<WayPart>& parts, std::string_view path, int link) {
    const std::vector<std::string_view> split = path_parts(path);
    for (auto part = split.rbegin(); part != split.rend(); ++part) parts.push_front({std::string(*part), link});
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

// `folder` and `name` joined by a slash ("" is the folder the walk started from).
std::string joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path += name;
}

// The folders of a walk: its top (the base; its parent, or a folder above that, after a link whose
// target climbed above the base; the root after an absolute link) and the folders opened below it,
// the last the folder reached. ".." goes back along the way, and from the top to the folder above
// it; wherever the walk is outside the base, it goes on inside once it reaches the base itself.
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
    // The folder reached, spelled as the walk went, relative to the base (absolute after a link
    // with an absolute target).
    std::string spelled() const {
        std::string path = top_spelled_;
        for (const std::string& name : names_) path = joined(path, name);
        return path;
    }

    // One folder up; false (errno) where the folder above cannot be opened.
    bool up() {
        if (!way_.empty()) {
            ::close(way_.back());
            way_.pop_back();
            names_.pop_back();
            return true;
        }
        if (!inside_ && top_spelled_ == "/") return true;  // the root's ".." is the root
        // Above the top: the walk leaves the base, or climbs further outside it.
        top_spelled_ = inside_ ? ".." : top_spelled_ + "/..";
        inside_ = false;
        const int fd = ::openat(top_, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        close_top();
        top_ = fd;
        owns_top_ = true;
        return enter_if_base(fd);
    }
    // Into the folder `fd` just opened in here() under `name`; false (errno) where the base cannot
    // be looked at.
    bool down(int fd, const std::string& name) {
        way_.push_back(fd);
        names_.push_back(name);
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
        top_spelled_.assign(1, '/');  // as one character: GCC 12 warns falsely on "/" here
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
        top_spelled_.clear();
        return true;
    }
    void close_way() {
        for (const int fd : way_) ::close(fd);
        way_.clear();
        names_.clear();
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
    std::string top_spelled_;         // the top, as the walk reached it ("", "..", "/")
    std::vector<int> way_;
    std::vector<std::string> names_;  // the names of the folders of the way
    bool base_known_ = false;
    struct stat base_stat_ {};
};

}  // namespace

int open_folder_beneath(int base, std::string_view rest, WayFault* fault) {
    Walk walk(base);
    std::deque<WayPart> parts;
    put_in_front(parts, rest, -1);
    std::vector<WayFault> followed;  // the links followed, in order
    WayFault led_out;                // the link after which the walk left the base
    // Fails with errno, EXDEV where the walk is outside the base, wherever it would have gone on.
    const auto fail = [&](int why) {
        if (!walk.inside()) why = EXDEV;
        if (fault != nullptr && why == EXDEV) *fault = led_out;
        errno = why;
        return -1;
    };
    while (!parts.empty()) {
        const WayPart way_part = std::move(parts.front());
        parts.pop_front();
        const std::string& part = way_part.name;
        const bool was_inside = walk.inside();
        if (part == "..") {
            const bool up = walk.up();
            const int why = errno;
            // The link whose target holds this "..": it climbs out, whatever links its target
            // passed through before.
            if (was_inside && !walk.inside() && way_part.link >= 0)
                led_out = followed[static_cast<std::size_t>(way_part.link)];
            if (!up) return fail(why);
            continue;
        }
        const int next = ::openat(walk.here(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            if (!walk.down(next, part)) return fail(errno);
            continue;
        }
        const int why = errno;
        std::string target;
        // A link is no folder to an open that follows none (ENOTDIR, or ELOOP on some systems).
        if ((why != ENOTDIR && why != ELOOP) || !read_link(walk.here(), part, target)) {
            // Where something that is no folder stands on the way, the walk stops at it.
            if (why == ENOTDIR && walk.inside() && fault != nullptr) fault->stop = joined(walk.spelled(), part);
            return fail(why);
        }
        const std::string folder = walk.spelled();
        followed.push_back({joined(folder, part), target, folder, {}});
        if (static_cast<int>(followed.size()) > WAY_LINK_BOUND) {
            if (fault != nullptr) *fault = followed.back();
            errno = ELOOP;
            return -1;
        }
        put_in_front(parts, target, static_cast<int>(followed.size()) - 1);
        if (target.starts_with('/')) {
            const bool rooted = walk.from_root();
            const int from_root_why = errno;
            if (was_inside && !walk.inside()) led_out = followed.back();
            if (!rooted) return fail(from_root_why);
        }
    }
    const int fd = walk.finish();
    return fd >= 0 ? fd : fail(errno);
}

}  // namespace talven
