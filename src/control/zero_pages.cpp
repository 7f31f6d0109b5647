#include "control/zero_pages.hpp"

#include <sys/mman.h>

#include <cstdlib>

namespace talven {

namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMapPages = false;
#else
constexpr bool kMapPages = true;
#endif

bool mapped(std::size_t bytes) { return kMapPages && bytes >= ZERO_PAGES_FROM; }
}  // namespace

void* allocate_zeroed(std::size_t bytes) {
    if (!mapped(bytes)) return std::calloc(bytes, 1);
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void release_zeroed(void* block, std::size_t bytes) {
    if (block == nullptr) return;
    if (mapped(bytes)) {
        munmap(block, bytes);
    } else {
        std::free(block);
    }
}

}  // namespace talven
