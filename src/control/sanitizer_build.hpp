#pragma once
// Whether this build runs under the address or the thread sanitizer, whose allocators watch the
// ends of every block they give. gcc names a sanitizer build by __SANITIZE_ADDRESS__ or
// __SANITIZE_THREAD__, clang by __has_feature(address_sanitizer) or
// __has_feature(thread_sanitizer); both are asked.

namespace talven {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool SANITIZER_BUILD = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool SANITIZER_BUILD = true;
#else
inline constexpr bool SANITIZER_BUILD = false;
#endif
#else
inline constexpr bool SANITIZER_BUILD = false;
#endif

}  // namespace talven
