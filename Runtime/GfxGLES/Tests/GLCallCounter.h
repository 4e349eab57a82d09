#pragma once
// Counts the calls of one entry point of a GLCalls table and forwards them to
// the function it replaced.

#include <type_traits>

#include "Runtime/GfxGLES/GLEntryPoints.h"

template <auto Member, typename F = std::remove_reference_t<decltype(GLEntryPoints{}.*Member)>>
struct GLCallCounter;

template <auto Member, typename R, typename... A>
struct GLCallCounter<Member, R(GL_APIENTRY*)(A...)>
{
    static inline R(GL_APIENTRY* real)(A...) = nullptr;
    static inline int calls = 0;

    static R GL_APIENTRY Call(A... arguments)
    {
        ++calls;
        return real(arguments...);
    }

    // Replaces the entry in the table; the count starts at 0.
    static void Install(GLEntryPoints& table)
    {
        if (table.*Member != &Call)
            real = table.*Member;
        table.*Member = &Call;
        calls = 0;
    }
};

// Installs a counter and returns its count.
template <auto Member>
int& CountCalls(GLEntryPoints& table)
{
    GLCallCounter<Member>::Install(table);
    return GLCallCounter<Member>::calls;
}
