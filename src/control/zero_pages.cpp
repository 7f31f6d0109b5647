#include "control/zero_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace talven {

namespace {
bool mapped(std::size_t bytes) { return zero_pages_mapped() && bytes >= ZERO_PAGES_FROM; }

std::uintptr_t page_size() {
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Where a mapped block starts within its first page. Blocks that all began at the start of a page
// would put the same element of every zone array into the same few sets of the processor's cache
// (the model reads some hundred arrays at the same zone position); successive blocks start 17
// cache lines further on, going round all 64 lines of a page.
std::uintptr_t next_block_offset() {
    static std::atomic<unsigned> blocks{0};
    return (static_cast<std::uintptr_t>(blocks.fetch_add(1, std::memory_order_relaxed)) * 17u * 64u) % page_size();
}
}  // namespace

void* allocate_zeroed(std::size_t bytes) {
    if (!mapped(bytes)) return std::calloc(bytes, 1);
    const std::uintptr_t offset = next_block_offset();
    void* base = mmap(nullptr, bytes + offset, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    return static_cast<char*>(base) + offset;
}

void release_zeroed(void* block, std::size_t bytes) {
    if (block == nullptr) return;
    if (!mapped(bytes)) {
        std::free(block);
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t base = at - at % page_size();
    munmap(reinterpret_cast<void*>(base), bytes + (at - base));
}

}  // namespace talven
