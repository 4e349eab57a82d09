/*
 * Hands an assertion failure to the installed handler, or prints it and aborts when there is none.
 */
#include "Platform/Host/HostAssertion.h"

#include <cstdio>
#include <cstdlib>

namespace
{
HostAssertionHandler s_Handler = nullptr;
}

void HostAssertionFailure(const char* message, const char* file, int line)
{
    if (file == nullptr)
        file = "<Unknown File>";
    if (s_Handler != nullptr)
    {
        // With a handler set, control returns to the caller once it returns.
        s_Handler(message, file, line);
        return;
    }
    std::fprintf(stderr, "*** Assertion failure in %s:%d\n*** %s\n", file, line, message);
    std::fflush(stderr);
    std::abort();
}

void HostSetAssertionHandler(HostAssertionHandler handler)
{
    s_Handler = handler;
}
