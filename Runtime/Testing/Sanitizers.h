#pragma once
// TAVIX_THREAD_SANITIZER is 1 when the code is built under the thread
// sanitizer (by gcc or clang), 0 otherwise.

#if defined(__SANITIZE_THREAD__)
#define TAVIX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVIX_THREAD_SANITIZER 1
#endif
#endif
#ifndef TAVIX_THREAD_SANITIZER
#define TAVIX_THREAD_SANITIZER 0
#endif
