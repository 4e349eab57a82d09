/*
 * Defines the colour values that scripts and the engine share, with floats for arithmetic and
 * bytes for compact storage. Each struct gets its fields from a member table, which also feeds its
 * registration, so one edit changes both. Color borrows Vector4 for hashing and equality, and
 * Color32 converts to and from Color. The assertions at the end pin each layout.
 */
#pragma once
// TavixEngine.Color (four floats), Color32 (four bytes) and the two gradient
// key types.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// The order of the Field entries sets the memory layout. The constructor is overloaded, so each
// entry needs a cast to select one signature. Lerp, the named colours and the operators are not in
// this table.
#define COLOR_MEMBERS(X)                                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, float, r, kScriptingFieldPublic)                                                      \
    X(Field, float, g, kScriptingFieldPublic)                                                      \
    X(Field, float, b, kScriptingFieldPublic)                                                      \
    X(Field, float, a, kScriptingFieldPublic)                                                      \
    X(MethodAs, ".ctor", static_cast<void (Color::*)(float, float, float, float)>(&Color::ctor))   \
    X(MethodAs, ".ctor", static_cast<void (Color::*)(float, float, float)>(&Color::ctor))          \
    X(Methods, Equals, GetHashCode, ToString)

// Channels are not clamped on construction or in arithmetic, so values outside 0 to 1 persist
// until FromColor limits them.
struct Color
{
    TAVIX_MANAGED_STRUCT(Color)

    TAVIX_MANAGED_MEMBERS(COLOR_MEMBERS)

    void ctor(float inR, float inG, float inB, float inA)
    {
        r = inR;
        g = inG;
        b = inB;
        a = inA;
    }
    // Without an alpha argument the colour is opaque.
    void ctor(float inR, float inG, float inB) { ctor(inR, inG, inB, 1.0f); }

    static Color get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color get_blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // 235/255 and 4/255.
    static Color get_yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static Color get_cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color get_grey() { return get_gray(); }

    static Color Lerp(Color from, Color to, float t);
    Vector4 ToVector4() const { return {r, g, b, a}; }

    // Hashing goes through the same Vector4 view that Equals compares, so a change to one must be
    // matched in the other.
    int32_t GetHashCode() const { return ToVector4().GetHashCode(); }
    bool Equals(System::Object* other) const;
    System::String* ToString() const;
};

// The operators treat alpha like any other channel: red minus white is (0, -1, -1, 0), which
// leaves alpha at 0.
inline Color operator+(Color x, Color y)
{
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
inline Color operator-(Color x, Color y)
{
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Scaling fades alpha too: opaque red times 0.5 is (0.5, 0, 0, 0.5).
inline Color operator*(Color c, float f)
{
    return {c.r * f, c.g * f, c.b * f, c.a * f};
}
inline Color operator*(float f, Color c)
{
    return {c.r * f, c.g * f, c.b * f, c.a * f};
}

// Color32 has a single constructor, so the plain Constructor entry suffices where Color needs
// casts.
#define COLOR32_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, uint8_t, r, kScriptingFieldPublic)                                                    \
    X(Field, uint8_t, g, kScriptingFieldPublic)                                                    \
    X(Field, uint8_t, b, kScriptingFieldPublic)                                                    \
    X(Field, uint8_t, a, kScriptingFieldPublic)                                                    \
    X(Constructor)                                                                                 \
    X(Method, ToString)

// Four bytes in r, g, b, a order with no padding; the SSE2 FromColor copies a whole 32-bit value
// over the struct and depends on this.
struct Color32
{
    TAVIX_MANAGED_STRUCT(Color32)

    TAVIX_MANAGED_MEMBERS(COLOR32_MEMBERS)

    void ctor(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
    {
        r = inR;
        g = inG;
        b = inB;
        a = inA;
    }

    // Each channel times 255, truncated: below 0 and NaN give 0, above 1 gives 255.
    static Color32 FromColor(Color c);
    // Each byte divided by 255.
    Color ToColor() const;
    // The channels interpolated as integers and truncated to their low 8 bits.
    static Color32 Lerp(Color32 from, Color32 to, float t);

    System::String* ToString() const;
};

#if defined(__SSE2__)
// Inline: the colour is read straight from where it lies as one vector; an
// out-of-line call spills its two halves and reloads them as one, which the
// store forwarding cannot serve.
inline Color32 Color32::FromColor(Color c)
{
    // TruncatedByte in each lane: the maximum with 0 gives 0 for NaN (its
    // second operand), then the minimum with 1, times 255, truncated.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_setr_ps(c.r, c.g, c.b, c.a), _mm_setzero_ps()),
                                      _mm_set1_ps(1.0f));
    // The cvtt form truncates, whereas the plain cvt form would round by the current mode and
    // could turn 127.5 into 128. For (1, 0.5, 0, 1) the lanes become 255, 127, 0, 255.
    __m128i bytes = _mm_cvttps_epi32(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)));
    // Two narrowing steps take the lanes from 32 to 16 to 8 bits. Both saturate, but the lanes
    // already lie in 0 to 255, so no value changes. The low four bytes end up as r, g, b, a.
    bytes = _mm_packs_epi32(bytes, bytes);
    bytes = _mm_packus_epi16(bytes, bytes);
    // The example above gives 0xFF007FFF, with red in the lowest byte, which is first in memory on
    // x86.
    const int32_t packed = _mm_cvtsi128_si32(bytes);
    Color32 result;
    // Copying the bytes avoids reading the integer through a pointer to an unrelated type.
    std::memcpy(&result, &packed, sizeof(result));
    return result;
}
#endif

#define GRADIENT_COLOR_KEY_MEMBERS(X)                                                              \
    X(Field, Color, color, kScriptingFieldPublic)                                                  \
    X(Field, float, time, kScriptingFieldPublic)                                                   \
    X(Constructor)

// Pairs a full colour, alpha included, with its time; neither is range-checked here.
struct GradientColorKey
{
    TAVIX_MANAGED_STRUCT(GradientColorKey)

    TAVIX_MANAGED_MEMBERS(GRADIENT_COLOR_KEY_MEMBERS)

    void ctor(Color inColor, float inTime)
    {
        color = inColor;
        time = inTime;
    }
};

#define GRADIENT_ALPHA_KEY_MEMBERS(X)                                                              \
    X(Field, float, alpha, kScriptingFieldPublic)                                                  \
    X(Field, float, time, kScriptingFieldPublic)                                                   \
    X(Constructor)

// The alpha counterpart of GradientColorKey, holding one float in place of a Color.
struct GradientAlphaKey
{
    TAVIX_MANAGED_STRUCT(GradientAlphaKey)

    TAVIX_MANAGED_MEMBERS(GRADIENT_ALPHA_KEY_MEMBERS)

    void ctor(float inAlpha, float inTime)
    {
        alpha = inAlpha;
        time = inTime;
    }
};

// Reordering or adding a field in a member table breaks these checks at compile time instead of
// silently shifting the data.
static_assert(sizeof(Color) == 16 && offsetof(Color, g) == 4 && offsetof(Color, b) == 8 &&
              offsetof(Color, a) == 12);
static_assert(sizeof(Color32) == 4 && offsetof(Color32, g) == 1 && offsetof(Color32, b) == 2 &&
              offsetof(Color32, a) == 3);
// Five floats, 16 bytes of colour and 4 of time, pack to 20 bytes without padding.
static_assert(sizeof(GradientColorKey) == 20 && offsetof(GradientColorKey, time) == 16);
static_assert(sizeof(GradientAlphaKey) == 8 && offsetof(GradientAlphaKey, time) == 4);
}  // namespace TavixEngine
