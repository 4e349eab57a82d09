/*
 * Spares GL redundant uniform calls by remembering the last value set at each location and
 * comparing its bits with the new one. Init sizes the table by the largest location, and Set picks
 * the setter for the column count, all of which end in SetN. Locations and uniform values belong
 * to a program, so the program a cache stands for has to be in use when its setters run.
 */
#include "Runtime/GfxGLES/UniformCacheGLES.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxGLES/GLCalls.h"

namespace
{
template <int N>
void SetN(GLCalls& gl, UniformCache& cache, bool integer, int location, const float* value)
{
    // The unsigned comparison also turns away negative locations: -1 becomes 4294967295, which is
    // past any count.
    if (uint32_t(location) >= uint32_t(cache.count))
        return;
    uint32_t* slot = cache.slots[location];
    // Compares bits, not numbers, so 0.0 and -0.0 count as different and cause a call.
    if (memcmp(slot, value, N * 4) == 0)
        return;
    memcpy(slot, value, N * 4);
    if (integer)
    {
        // Integers arrive as floats and are truncated toward zero, 3.7 to 3; the slot keeps the
        // float bits.
        GLint converted[4];
        for (int i = 0; i < N; ++i)
            converted[i] = GLint(value[i]);
        if constexpr (N == 1)
            gl.gl.glUniform1iv(location, 1, converted);
        else if constexpr (N == 2)
            gl.gl.glUniform2iv(location, 1, converted);
        else if constexpr (N == 3)
            gl.gl.glUniform3iv(location, 1, converted);
        else
            gl.gl.glUniform4iv(location, 1, converted);
        return;
    }
    if constexpr (N == 1)
        gl.gl.glUniform1fv(location, 1, value);
    else if constexpr (N == 2)
        gl.gl.glUniform2fv(location, 1, value);
    else if constexpr (N == 3)
        gl.gl.glUniform3fv(location, 1, value);
    else
        gl.gl.glUniform4fv(location, 1, value);
}
}  // namespace

void UniformCache::Init(UniformCache& cache, const GpuProgramParameters& params, int a, int b)
{
    // A second Init replaces the table instead of leaking the first.
    Free(cache);
    int largest = std::max(a, b);
    // Only plain vectors widen the table; matrices and arrays do not. A largest offset of 5 gives
    // 6 slots, or 96 bytes.
    for (const GpuProgramParameters::ValueParameter& value : params.GetValueParams())
        if (value.rows == 1 && value.arraySize == 1 && !value.isMatrix)
            largest = std::max(largest, int(value.offset));
    cache.count = largest + 1;
    if (cache.count <= 0)
    {
        cache.count = 0;
        return;
    }
    cache.slots = static_cast<uint32_t(*)[4]>(
        TAVIX_MALLOC(kMemGfxDevice, size_t(cache.count) * sizeof(uint32_t[4])));
    // All bits set is a NaN pattern that ordinary values never match, so the first set reaches GL.
    // Zeroed slots would swallow a first value of 0.
    memset(cache.slots, 0xFF, size_t(cache.count) * sizeof(uint32_t[4]));
}

void UniformCache::Free(UniformCache& cache)
{
    TAVIX_FREE(kMemGfxDevice, cache.slots);
    cache.slots = nullptr;
    // With a count of 0 the setters ignore every location, so they never touch the null table.
    cache.count = 0;
}

void UniformCache::Set1(GLCalls& gl, UniformCache& cache, bool integer, int location,
                        const float* value)
{
    SetN<1>(gl, cache, integer, location, value);
}
void UniformCache::Set2(GLCalls& gl, UniformCache& cache, bool integer, int location,
                        const float* value)
{
    SetN<2>(gl, cache, integer, location, value);
}
void UniformCache::Set3(GLCalls& gl, UniformCache& cache, bool integer, int location,
                        const float* value)
{
    SetN<3>(gl, cache, integer, location, value);
}
void UniformCache::Set4(GLCalls& gl, UniformCache& cache, bool integer, int location,
                        const float* value)
{
    SetN<4>(gl, cache, integer, location, value);
}

void UniformCache::Set(GLCalls& gl, UniformCache& cache, int columns, bool integer, int location,
                       const float* value)
{
    switch (columns)
    {
        case 1:
            Set1(gl, cache, integer, location, value);
            break;
        case 2:
            Set2(gl, cache, integer, location, value);
            break;
        case 3:
            Set3(gl, cache, integer, location, value);
            break;
        case 4:
            Set4(gl, cache, integer, location, value);
            break;
        default:
            break;
    }
}
