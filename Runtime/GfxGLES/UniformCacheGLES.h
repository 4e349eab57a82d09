#pragma once
// UniformCache: a program's copy of the last value it sent to each of its
// single-vector uniforms, by location, so that an unchanged value makes no
// GL call. Slots start with every bit set.

#include <cstdint>

class GLCalls;
class GpuProgramParameters;

struct UniformCache
{
    uint32_t (*slots)[4] = nullptr;
    int32_t count = 0;

    // Sized to the largest location of the set's single vectors and of a and
    // b (-1: none), plus one.
    static void Init(UniformCache& cache, const GpuProgramParameters& params, int a, int b);
    static void Free(UniformCache& cache);

    // Send the first N components at location when they differ bitwise from
    // the slot; integer converts them by truncation for glUniform*iv.
    static void Set1(GLCalls& gl, UniformCache& cache, bool integer, int location,
                     const float* value);
    static void Set2(GLCalls& gl, UniformCache& cache, bool integer, int location,
                     const float* value);
    static void Set3(GLCalls& gl, UniformCache& cache, bool integer, int location,
                     const float* value);
    static void Set4(GLCalls& gl, UniformCache& cache, bool integer, int location,
                     const float* value);
    // The setter of the column count (1 to 4; others do nothing).
    static void Set(GLCalls& gl, UniformCache& cache, int columns, bool integer, int location,
                    const float* value);
};
