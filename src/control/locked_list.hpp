#pragma once
// A list that threads share (the files open now, the files whose write failed): every use of its
// entries is under its one lock.
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace talven {

template <class T>
class LockedList {
public:
    // `use(entries)` under the lock; what it returns.
    template <class Use>
    decltype(auto) with(Use&& use) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return use(entries_);
    }
    // The same where the lock is free at once (on the way out of the process, where a lock held by
    // a thread that cannot go on is never waited for); false where it is not.
    template <class Use>
    bool with_if_free(Use&& use) {
        const std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        use(entries_);
        return true;
    }
    void add(T entry) {
        with([&](std::vector<T>& entries) { entries.push_back(std::move(entry)); });
    }
    // Adds the entry unless an equal one is there.
    template <class U>
    void add_once(const U& entry) {
        with([&](std::vector<T>& entries) {
            if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.emplace_back(entry);
        });
    }
    // The entries as they stand now.
    std::vector<T> copy() {
        return with([](const std::vector<T>& entries) { return entries; });
    }

private:
    std::mutex mutex_;
    std::vector<T> entries_;
};

}  // namespace talven
