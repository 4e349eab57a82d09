#pragma once
// Helpers that the managed value types share: float bit patterns for hash
// codes, the test of a boxed value's class, and the index error.

#include <bit>
#include <cstdint>

#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace TavixEngine
{
// A float's hash code: its bit pattern read as a signed 32-bit integer.
inline int32_t FloatHash(float value)
{
    return std::bit_cast<int32_t>(value);
}

// The float equality of Equals: NaN equals NaN, +0 equals -0.
inline bool FloatEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}

// value << count on the bits, as the scripts' wrapping integer shift.
inline int32_t ShiftLeft(int32_t value, int count)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << count);
}

// The hash code of four 32-bit values: h0 ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1),
// right shifts arithmetic.
inline int32_t CombineHash4(int32_t h0, int32_t h1, int32_t h2, int32_t h3)
{
    return h0 ^ ShiftLeft(h1, 2) ^ (h2 >> 2) ^ (h3 >> 1);
}

// The value in other when it is a boxed T; null for null and for anything else.
template <typename T>
const T* UnboxIf(System::Object* other)
{
    if (other == nullptr || other->GetScriptingClass() != T::GetScriptingClassStatic())
        return nullptr;
    return static_cast<const T*>(ScriptRuntimeUnbox(other));
}

// Throws System.IndexOutOfRangeException with the message.
[[noreturn]] void ThrowIndexOutOfRange(const char* message);
}  // namespace TavixEngine
