#pragma once
// TavixEngine.Mathf: the scripts' scalar math. Every result is rounded as the
// formula is written, one float operation at a time; the trigonometric,
// power and logarithm functions run in double precision and narrow to float.

#include <cmath>
#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"

namespace TavixEngine
{
#define FLOAT_LIMITS_MEMBERS(X)                                                                    \
    /* bits 0x00000001 */                                                                          \
    X(Static, float, s_MinNormal, kScriptingFieldPrivate)                                          \
    X(Static, float, s_MinDenormal, kScriptingFieldPrivate)                                        \
    X(Static, bool, s_IsFlushToZeroEnabled, kScriptingFieldPrivate)

// The float limits that Mathf's static initialiser reads. Their values are
// constants, so the initialiser's result is fixed when the program loads.
struct FloatLimits
{
    TAVIX_MANAGED_STRUCT(FloatLimits)

    static constexpr float kMinNormal = 1.17549435e-38f;    // bits 0x00800000
    static constexpr float kMinDenormal = 1.40129846e-45f;  // bits 0x00000001
    TAVIX_MANAGED_MEMBERS(FLOAT_LIMITS_MEMBERS)
};

#define MATHF_MEMBERS(X)                                                                           \
    /* The smallest positive float: denormals are not flushed to zero. */                          \
    X(Static, float, Epsilon, kScriptingFieldPublic)

struct Mathf
{
    TAVIX_MANAGED_STRUCT(Mathf)

    TAVIX_MANAGED_MEMBERS(MATHF_MEMBERS)

    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    static float Atan2(float y, float x)
    {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    static float Pow(float f, float p)
    {
        return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
    }
    // The logarithm of f in base p, with the class library's special cases.
    static float Log(float f, float p);
    static float Sqrt(float f) { return std::sqrt(f); }

    static float Abs(float f) { return std::fabs(f); }
    // The most negative int stays itself (it has no positive counterpart).
    static int32_t Abs(int32_t value)
    {
        return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
    }

    // A NaN in a gives b.
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // 0 for an empty array; a null array throws System.NullReferenceException.
    static float Min(System::ArrayOf<float>* values);

    static float Floor(float f) { return std::floor(f); }
    // Halves away from zero.
    static float Round(float f) { return std::round(f); }
    static int32_t CeilToInt(float f) { return ToInt32(std::ceil(f)); }
    static int32_t FloorToInt(float f) { return ToInt32(std::floor(f)); }
    static int32_t RoundToInt(float f) { return ToInt32(std::round(f)); }
    // -1 below zero, otherwise 1 (both zeros give 1).
    static float Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }

    static float Clamp(float value, float min, float max) { return ClampOf(value, min, max); }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max)
    {
        return ClampOf(value, min, max);
    }
    static float Clamp01(float value) { return ClampOf(value, 0.0f, 1.0f); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // Interpolates angles in degrees the short way round.
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);
    // One step of a critically damped spring; velocity is read and written.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float Repeat(float t, float length) { return t - Floor(t / length) * length; }
    static float InverseLerp(float from, float to, float value);
    // |b - a| below 1e-6 of the larger magnitude, or below 8 Epsilon near zero.
    static bool Approximately(float a, float b);

    // value < min gives min; otherwise value > max gives max; otherwise value.
    template <typename T>
    static T ClampOf(T value, T min, T max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }

    // A float already rounded to an integer value as a signed 32-bit integer.
    // NaN and values outside the range give the most negative int, as the
    // processor's conversion does.
    static int32_t ToInt32(float rounded)
    {
        if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f))
            return INT32_MIN;
        return static_cast<int32_t>(rounded);
    }
};
}  // namespace TavixEngine
