#pragma once
// The value types of the animation blobs: a 16-byte aligned four-float vector
// and a transform (translation, rotation quaternion, scale).

#include "Foundation/Math/Vector4.h"

namespace movira
{
namespace math
{
// Stored as "float4": x, y, z, w.
struct alignas(16) float4 : Vector4f
{
    constexpr float4() : Vector4f(0, 0, 0, 0) {}
    constexpr float4(float inX, float inY, float inZ, float inW) : Vector4f(inX, inY, inZ, inW) {}

    static const char* GetTypeString() { return "float4"; }
    // Blob images place it as in memory.
    static constexpr unsigned kBlobAlignment = 16;
};

struct xform
{
    float4 t{0, 0, 0, 0};
    float4 q{0, 0, 0, 1};
    float4 s{1, 1, 1, 1};

    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};

inline bool operator==(const xform& a, const xform& b)
{
    return a.t == b.t && a.q == b.q && a.s == b.s;
}
}  // namespace math
}  // namespace movira
