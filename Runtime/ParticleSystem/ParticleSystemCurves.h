#pragma once
// The value types of particle module parameters. MinMaxCurve: a constant, a
// curve over normalised time, or a random blend of two of either, with
// two-segment polynomial caches that make evaluation cheap. MinMaxGradient: the
// same for colours. IntegrablePolynomial: a curve as up to eight cubic segments
// that can be integrated once or twice in closed form.

#include <cstdint>
#include <utility>

#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Math/Gradient.h"
#include "Foundation/Utilities/TransferOptions.h"

enum MinMaxCurveState : int16_t
{
    kMinMaxScalar = 0,
    kMinMaxCurve = 1,
    kMinMaxTwoCurves = 2,
    kMinMaxTwoScalars = 3,
};

// The cubic ((a·x + b)·x + c)·x + d.
struct PolynomialSegment
{
    float a, b, c, d;

    float Evaluate(float x) const { return ((a * x + b) * x + c) * x + d; }
};

// The Hermite cubic between keys i and i + 1 (x from key i's time); the
// constant y0 when either slope is infinite.
PolynomialSegment HermiteSegment(const Keyframe& left, const Keyframe& right);

// Two cubic segments: segment 0 at x = t up to the split time, segment 1 at
// x = t − split beyond it.
struct PolynomialCurve
{
    PolynomialSegment segments[2];
    float splitTime;
    // Segment 0's integral over [0, split], kept by DoubleIntegrate.
    float integralAtSplit;

    // At most three keys; with two or three the first within 1e-4 of 0 and the
    // last within 1e-4 of 1.
    static bool Qualifies(const AnimationCurve& curve);
    // Fails (and leaves the curve zeroed) when the curve does not qualify.
    bool BuildFrom(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const
    {
        return t > splitTime ? segments[1].Evaluate(t - splitTime) : segments[0].Evaluate(t);
    }

    // Turns the coefficients into those of the first integral (a/4, b/3, c/2).
    void Integrate();
    float EvaluateIntegral(float t) const;
    // Stores the integral at the split, then turns the coefficients into those
    // of the second integral (a/20, b/12, c/6, d/2).
    void DoubleIntegrate();
    float EvaluateDoubleIntegral(float t) const;
};

// Up to eight cubic segments; segment k runs from the previous end (0 for the
// first) to its own end and is evaluated at x = t − its start.
struct IntegrablePolynomial
{
    static constexpr int kMaxSegments = 8;

    PolynomialSegment segments[kMaxSegments];
    float integrationCache[kMaxSegments];        // running first integral at each start
    float doubleIntegrationCache[kMaxSegments];  // running second integral at each start
    float times[kMaxSegments];                   // segment end times
    int segmentCount;

    // keys + (last key time ≠ 1) − (first key time = 0) below 9.
    static bool Qualifies(const AnimationCurve& curve);
    // The caller has checked Qualifies.
    void BuildFrom(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const;
    // Running integrals, then the first-integral coefficients.
    void Integrate();
    // Running first and second integrals, then the second-integral coefficients.
    void DoubleIntegrate();
    // After Integrate / DoubleIntegrate; 1 beyond the last end.
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;

    // (min, max) of the first integral over [0, 1], from the real roots of each
    // segment's cubic before integration and the segment ends. Call on a copy
    // taken before Integrate; it integrates its own copy.
    std::pair<float, float> GetIntegralMinMax() const;
    // (min, max) of the second integral sampled at 0, 0.05, …, 1.
    std::pair<float, float> GetDoubleIntegralMinMax() const;

private:
    int FindSegment(float t) const;
    float SegmentStart(int index) const { return index == 0 ? 0.0f : times[index - 1]; }
    void ComputeRunningIntegrals();
};

struct MinMaxCurve
{
    PolynomialCurve polyMax;
    PolynomialCurve polyMin;
    float scalar = 1.0f;
    int16_t minMaxState = kMinMaxScalar;
    bool isOptimized = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    // maxCurve keys of 1 and minCurve keys of 0 at times 0 and 1, flat, clamped.
    MinMaxCurve();

    // t the normalised time, r the random factor in [0, 1].
    float Evaluate(float t, float r) const;
    float EvaluateScalar() const { return scalar; }
    // Both polynomial caches; answers and stores isOptimized.
    bool BuildPolynomials();
    // (scalar × smallest, scalar × largest) value of the curves in use.
    std::pair<float, float> GetMinMax() const;

    bool IsIntegrable() const;
    // The max and min forms as IntegrablePolynomials (min from maxCurve unless
    // two curves or two scalars are in use). The caller has checked IsIntegrable.
    void BuildIntegrable(IntegrablePolynomial& max, IntegrablePolynomial& min) const;

    const AnimationCurve& GetMinCurveInUse() const
    {
        return minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars ? minCurve
                                                                                   : maxCurve;
    }

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapping())
            return;
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            BuildPolynomials();
    }
};

// The scale 1/(b − a), the offset −a/(b − a) and 1: maps a..b onto 0..1.
struct RangeFactors
{
    float scale, offset, one;
};
RangeFactors GetRangeFactors(float a, float b);

enum MinMaxGradientState : int16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
};

// The evaluation tables of a MinMaxGradient.
struct MinMaxGradientEvalCache
{
    OptimizedGradient max;
    OptimizedGradient min;
};

struct MinMaxGradient
{
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMinMaxGradientColor;

    // The max gradient's table, and the min one's for two gradients.
    void PrepareEvaluation(MinMaxGradientEvalCache& cache) const;
    // t in [0, 1] (clamped), b the random byte.
    ColorRGBA32 Evaluate(const MinMaxGradientEvalCache& cache, float t, uint8_t b) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapping())
            return;
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};

// Channel-wise (c × (m + 1)) >> 8: 255 leaves a channel unchanged.
inline ColorRGBA32 ModulateColor(ColorRGBA32 c, ColorRGBA32 m)
{
    return ColorRGBA32(uint8_t((c.r * (m.r + 1)) >> 8), uint8_t((c.g * (m.g + 1)) >> 8),
                       uint8_t((c.b * (m.b + 1)) >> 8), uint8_t((c.a * (m.a + 1)) >> 8));
}
