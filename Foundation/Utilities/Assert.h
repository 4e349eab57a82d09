#pragma once
// TAVIX_ASSERT(condition): a check of a call's contract, for programmer errors
// (an index out of range, a class ID outside the tables). Errors in data are
// reported through the log instead, never asserted.
//
// Compiled in for debug builds (no NDEBUG) and sanitizer builds, where a false
// condition prints it with its place and aborts; elsewhere the condition is
// not evaluated. TAVIX_ASSERTIONS_ENABLED says which.

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVIX_ASSERTIONS_ENABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAVIX_ASSERTIONS_ENABLED 1
#endif
#endif
#ifndef TAVIX_ASSERTIONS_ENABLED
#define TAVIX_ASSERTIONS_ENABLED 0
#endif

// Prints "Assertion failed: <condition> (<file>:<line>)" to standard error and
// aborts.
[[noreturn]] void TavixAssertionFailed(const char* condition, const char* file, int line);

#if TAVIX_ASSERTIONS_ENABLED
#define TAVIX_ASSERT(condition)                                                                    \
    ((condition) ? static_cast<void>(0) : TavixAssertionFailed(#condition, __FILE__, __LINE__))
#else
#define TAVIX_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
