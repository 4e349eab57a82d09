#include "Foundation/Utilities/Assert.h"

#include <cstdio>
#include <cstdlib>

void TavixAssertionFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}
