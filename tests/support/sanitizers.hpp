#pragma once
// What the tests need to know of the sanitizers a build runs under.

namespace cdmenu::test_support {

// Whether this build runs under AddressSanitizer, which brings its own allocator and reserves
// far more address space than any bound a test could set.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace cdmenu::test_support
