#pragma once
// Zeroed storage for the indexed arrays. A block of several pages is mapped directly from the
// system: its pages read zero and are given memory only when first written, whatever the memory
// allocator did before (a heap block would have to be cleared by writing every page). Smaller
// blocks, and every block in a build with the address or thread sanitizer (whose allocator
// watches the ends of each block), come from calloc.
#include <cstddef>

#include "control/sanitizer_build.hpp"

namespace talven {

// Whether blocks of ZERO_PAGES_FROM bytes and more are mapped: in every build but a sanitizer build.
constexpr bool zero_pages_mapped() { return !SANITIZER_BUILD; }

// Blocks of at least this many bytes are mapped from the system.
inline constexpr std::size_t ZERO_PAGES_FROM = 16384;

// `bytes` bytes of zeros; nullptr when the system has no memory for them.
void* allocate_zeroed(std::size_t bytes);
// Gives back a block of allocate_zeroed (nullptr does nothing).
void release_zeroed(void* block, std::size_t bytes);

}  // namespace talven
