#pragma once
// Engine records owned by managed objects are reachable only from collector
// memory, which the leak checker does not scan. They are told to it here; what
// they allocate stays reachable through them, and they are freed as usual.

#if defined(__SANITIZE_ADDRESS__)
#define TAVIX_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIX_LEAK_CHECKER 1
#endif
#endif

#if defined(TAVIX_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

inline void IgnoreLeakOfManagedOwned(const void* record)
{
#if defined(TAVIX_LEAK_CHECKER)
    __lsan_ignore_object(record);
#else
    (void)record;
#endif
}
