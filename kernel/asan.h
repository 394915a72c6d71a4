// asan.h -- GLEN_ASAN is 1 in a build with AddressSanitizer, from either
// compiler: GCC says so with __SANITIZE_ADDRESS__, clang through
// __has_feature.  Long runs take their short form under it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define GLEN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLEN_ASAN 1
#endif
#endif
#ifndef GLEN_ASAN
#define GLEN_ASAN 0
#endif
