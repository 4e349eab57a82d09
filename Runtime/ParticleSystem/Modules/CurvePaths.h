#pragma once
// Evaluation paths that the modules choose once per call so that their
// per-particle loops do not branch on the curve's state.

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"

// 0 at birth, 1 at death.
inline float NormalizedAge(const ParticleSystemParticles& p, size_t i)
{
    return (p.startLifetime[i] - p.lifetime[i]) / p.startLifetime[i];
}

inline bool IsTwoValueState(const MinMaxCurve& c)
{
    return c.minMaxState == kMinMaxTwoCurves || c.minMaxState == kMinMaxTwoScalars;
}

// One curve: the constant, the key curves, the blend of both caches, or the
// max cache alone.
enum CurvePath
{
    kCurvePathScalar,
    kCurvePathKeys,
    kCurvePathPolyBlend,
    kCurvePathPolyMax,
};

inline CurvePath ChooseCurvePath(const MinMaxCurve& c)
{
    if (c.minMaxState == kMinMaxScalar)
        return kCurvePathScalar;
    if (!c.isOptimized)
        return kCurvePathKeys;
    return IsTwoValueState(c) ? kCurvePathPolyBlend : kCurvePathPolyMax;
}

template <CurvePath Path>
inline float EvaluateCurvePath(const MinMaxCurve& c, float t, float r)
{
    if constexpr (Path == kCurvePathScalar)
        return c.scalar;
    else if constexpr (Path == kCurvePathPolyBlend)
        return (1.0f - r) * c.polyMin.Evaluate(t) + r * c.polyMax.Evaluate(t);
    else if constexpr (Path == kCurvePathPolyMax)
        return c.polyMax.Evaluate(t);
    else
        return c.Evaluate(t, r);
}

// Whether the path reads a random value.
constexpr bool CurvePathUsesRandom(CurvePath path)
{
    return path == kCurvePathKeys || path == kCurvePathPolyBlend;
}

// Calls body.template operator()<Path>() with the path as a constant, so that
// the loop inside is compiled once per path.
template <class Body>
inline void DispatchCurvePath(CurvePath path, Body&& body)
{
    switch (path)
    {
        case kCurvePathScalar:
            body.template operator()<kCurvePathScalar>();
            break;
        case kCurvePathPolyBlend:
            body.template operator()<kCurvePathPolyBlend>();
            break;
        case kCurvePathPolyMax:
            body.template operator()<kCurvePathPolyMax>();
            break;
        default:
            body.template operator()<kCurvePathKeys>();
            break;
    }
}

// Three curves, one per axis, driven by outputs 1 to 3 of a particle's stream.
enum AxisPath
{
    kAxisPathScalar,     // the three constants
    kAxisPathPolyBlend,  // per-axis blend of the caches
    kAxisPathPolyMax,    // the max caches, no random value
    kAxisPathKeys,       // max curve × scalar, blended for two curves
};

AxisPath ChooseAxisPath(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z);

// Three floats of outputs 1 to 3 of the stream seeded with seed + offset.
inline Vector3f ParticleRandomFloats3(uint32_t seed, uint32_t offset)
{
    ParticleRand rand(seed + offset);
    float a = rand.GetFloat();
    float b = rand.GetFloat();
    return Vector3f(a, b, rand.GetFloat());
}

template <AxisPath Path>
inline Vector3f EvaluateAxisPath(const MinMaxCurve* const axes[3], float t, const Vector3f& r)
{
    Vector3f v;
    for (int a = 0; a < 3; ++a)
    {
        const MinMaxCurve& c = *axes[a];
        if constexpr (Path == kAxisPathScalar)
            v[a] = c.scalar;
        else if constexpr (Path == kAxisPathPolyBlend)
            v[a] = (1.0f - r[a]) * c.polyMin.Evaluate(t) + r[a] * c.polyMax.Evaluate(t);
        else if constexpr (Path == kAxisPathPolyMax)
            v[a] = c.polyMax.Evaluate(t);
        else
        {
            float value = c.maxCurve.EvaluateUncached(t) * c.scalar;
            if (c.minMaxState == kMinMaxTwoCurves)
                value = r[a] * value + (1.0f - r[a]) * c.minCurve.EvaluateUncached(t) * c.scalar;
            v[a] = value;
        }
    }
    return v;
}

template <class Body>
inline void DispatchAxisPath(AxisPath path, Body&& body)
{
    switch (path)
    {
        case kAxisPathScalar:
            body.template operator()<kAxisPathScalar>();
            break;
        case kAxisPathPolyBlend:
            body.template operator()<kAxisPathPolyBlend>();
            break;
        case kAxisPathPolyMax:
            body.template operator()<kAxisPathPolyMax>();
            break;
        default:
            body.template operator()<kAxisPathKeys>();
            break;
    }
}
