/*
 * Turns keyframe curves into cubic polynomials and evaluates them, so that a parameter over
 * normalised time costs a few multiplications and can be integrated in closed form. HermiteSegment
 * converts a pair of keys into coefficients; both polynomial types build their segments from it
 * and multiply the scalar in at that point. Integration rewrites the coefficients in place, so the
 * order is build, integrate once, then call only the evaluator that matches that integration.
 * MinMaxCurve keeps two such polynomials as a cache, which has to be rebuilt when its scalar,
 * state or keys change. MinMaxGradient follows the same prepare-then-evaluate pattern with tables
 * that the caller holds.
 */
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kKeyTimeTolerance = 1e-4f;
// Ends the last segment slightly after 1, so a normalised time that rounding pushed just over 1
// still finds a segment instead of falling into the "beyond the end" result.
constexpr float kIntegrableLastEnd = 1.01f;

// Evaluation and integration are both linear in the coefficients, so scaling here also scales
// every later value and integral.
void ScaleSegment(PolynomialSegment& segment, float scale)
{
    segment.a *= scale;
    segment.b *= scale;
    segment.c *= scale;
    segment.d *= scale;
}

PolynomialSegment ConstantSegment(float value)
{
    return PolynomialSegment{0.0f, 0.0f, 0.0f, value};
}

// ∫0..x of the segment, with the coefficients still those of the segment.
float SegmentIntegral(const PolynomialSegment& s, float x)
{
    return x * (s.d + x * (s.c / 2.0f + x * (s.b / 3.0f + s.a / 4.0f * x)));
}

// Leaves d alone because the integral of a constant d is d·x, and IntegratedValue supplies that
// extra factor x. SegmentIntegral divides by itself, so it must see the coefficients before this
// conversion, never after.
void ToFirstIntegral(PolynomialSegment& s)
{
    s.a /= 4.0f;
    s.b /= 3.0f;
    s.c /= 2.0f;
}

void ToSecondIntegral(PolynomialSegment& s)
{
    s.a /= 20.0f;
    s.b /= 12.0f;
    s.c /= 6.0f;
    s.d /= 2.0f;
}

// x·(d + x·(c + x·(b + x·a))) with integrated coefficients.
float IntegratedValue(const PolynomialSegment& s, float x)
{
    return x * (s.d + x * (s.c + x * (s.b + x * s.a)));
}

// x²·(d + x·(c + x·(b + x·a))) with second-integral coefficients.
float DoubleIntegratedValue(const PolynomialSegment& s, float x)
{
    return x * x * (s.d + x * (s.c + x * (s.b + x * s.a)));
}

// Adds the values of one curve to [lo, hi]: the first key, every segment's end
// and the extremes of each segment inside it.
void AddCurveRange(const AnimationCurve& curve, float& lo, float& hi)
{
    int count = curve.GetKeyCount();
    if (count == 0)
        return;
    auto add = [&](float v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    add(curve.GetKey(0).value);
    for (int i = 0; i + 1 < count; ++i)
    {
        const Keyframe& left = curve.GetKey(i);
        const Keyframe& right = curve.GetKey(i + 1);
        PolynomialSegment s = HermiteSegment(left, right);
        float span = right.time - left.time;
        add(s.Evaluate(span));
        // The coefficients of the derivative 3a·x² + 2b·x + c, whose roots are the places where
        // the segment can turn.
        float qa = 3.0f * s.a, qb = 2.0f * s.b, qc = s.c;
        float roots[2];
        int rootCount = 0;
        // A nearly zero leading coefficient would blow up the quadratic formula, so the derivative
        // is then treated as a straight line, or as having no turning point when that is flat too.
        if (std::fabs(qa) < 1e-5f)
        {
            if (std::fabs(qb) > 1e-5f)
                roots[rootCount++] = -qc / qb;
        }
        else
        {
            float discriminant = qb * qb - 4.0f * qa * qc;
            if (discriminant >= 0.0f)
            {
                float root = std::sqrt(discriminant);
                roots[rootCount++] = (-qb - root) / (2.0f * qa);
                roots[rootCount++] = (-qb + root) / (2.0f * qa);
            }
        }
        // Roots are relative to the left key. Those outside the segment belong to the cubic's
        // continuation, which the curve never reaches.
        for (int r = 0; r < rootCount; ++r)
            if (roots[r] >= 0.0f && left.time + roots[r] < right.time)
                add(s.Evaluate(roots[r]));
    }
}

// Real roots of a·x³ + b·x² + c·x + d (at most three).
int SolveCubic(float a, float b, float c, float d, float* roots)
{
    // Falls back to the quadratic, then to the linear equation, as leading coefficients vanish, so
    // that no division below uses a value near zero. A constant reports no roots, even when it is
    // zero throughout.
    if (std::fabs(a) < 1e-4f)
    {
        if (std::fabs(b) < 1e-5f)
        {
            if (std::fabs(c) < 1e-5f)
                return 0;
            roots[0] = -d / c;
            return 1;
        }
        float discriminant = c * c - 4.0f * b * d;
        if (discriminant < 0.0f)
            return 0;
        float root = std::sqrt(discriminant);
        roots[0] = (-c - root) / (2.0f * b);
        roots[1] = (-c + root) / (2.0f * b);
        return 2;
    }
    // Depressed cubic t³ + p·t + q with x = t − b / 3a.
    double A = b / a, B = c / a, C = d / a;
    double p = B - A * A / 3.0;
    double q = 2.0 * A * A * A / 27.0 - A * B / 3.0 + C;
    double shift = -A / 3.0;
    double discriminant = q * q / 4.0 + p * p * p / 27.0;
    // A negative discriminant means three distinct real roots and implies p < 0, so the square
    // root is real and r is not zero. The clamp keeps rounding from pushing the argument outside
    // the domain of acos.
    if (discriminant < 0.0)
    {
        double r = 2.0 * std::sqrt(-p / 3.0);
        double phi = std::acos(std::clamp(3.0 * q / (p * r), -1.0, 1.0)) / 3.0;
        for (int k = 0; k < 3; ++k)
            roots[k] = float(r * std::cos(phi - 2.0 * M_PI * k / 3.0) + shift);
        return 3;
    }
    // Cardano's formula for a single real root. When the discriminant is exactly zero, a double
    // root is not reported; the cubic only touches zero there without changing sign, so its
    // integral has no extreme at that point.
    double root = std::sqrt(discriminant);
    double u = std::cbrt(-q / 2.0 + root);
    double v = std::cbrt(-q / 2.0 - root);
    roots[0] = float(u + v + shift);
    return 1;
}
}  // namespace

// Matches value and slope at both keys. For example, keys (0, 0) and (1, 1) with flat slopes give
// a = -2, b = 3, c = d = 0, that is 3x² - 2x³, which is 0.5 at x = 0.5. An infinite slope marks a
// step, which holds the left value up to the right key.
PolynomialSegment HermiteSegment(const Keyframe& left, const Keyframe& right)
{
    if (std::isinf(left.outSlope) || std::isinf(right.inSlope))
        return ConstantSegment(left.value);
    // Keeps the divisions finite for keys that share a time or nearly do.
    float dt = std::max(right.time - left.time, 1e-4f);
    float dy = right.value - left.value;
    float m0 = left.outSlope, m1 = right.inSlope;
    PolynomialSegment s;
    s.a = (dt * m0 + dt * m1 - 2.0f * dy) / (dt * dt * dt);
    s.b = (3.0f * dy - 2.0f * dt * m0 - dt * m1) / (dt * dt);
    s.c = m0;
    s.d = left.value;
    return s;
}

// Segment 0 is evaluated from time 0 and nothing is stored for the time before the first key or
// after the last, so the keys have to span 0 to 1. With fewer than two keys the curve is constant
// and key times do not matter.
bool PolynomialCurve::Qualifies(const AnimationCurve& curve)
{
    int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    if (count < 2)
        return true;
    return std::fabs(curve.GetKey(0).time) <= kKeyTimeTolerance &&
           std::fabs(curve.GetKey(count - 1).time - 1.0f) <= kKeyTimeTolerance;
}

bool PolynomialCurve::BuildFrom(const AnimationCurve& curve, float scale)
{
    // Reset before the check, so that a failed build leaves no coefficients from an earlier curve.
    segments[0] = segments[1] = ConstantSegment(0.0f);
    splitTime = 1.0f;
    integralAtSplit = 0.0f;
    if (!Qualifies(curve))
        return false;
    int count = curve.GetKeyCount();
    if (count == 1)
    {
        segments[0].d = segments[1].d = curve.GetKey(0).value * scale;
        return true;
    }
    if (count == 0)
        return true;
    segments[0] = HermiteSegment(curve.GetKey(0), curve.GetKey(1));
    if (count == 3)
    {
        segments[1] = HermiteSegment(curve.GetKey(1), curve.GetKey(2));
        splitTime = curve.GetKey(1).time;
    }
    else
    {
        // With two keys the split stays at 1, so times up to 1 use segment 0 alone and segment 1
        // adds nothing to the integrals.
        segments[1] = segments[0];
    }
    ScaleSegment(segments[0], scale);
    ScaleSegment(segments[1], scale);
    return true;
}

void PolynomialCurve::Integrate()
{
    ToFirstIntegral(segments[0]);
    ToFirstIntegral(segments[1]);
}

// Adds the area up to the split and the area after it; x is 0 before the split, so the second term
// vanishes. A constant 2 at t = 0.5 gives 0.5 · 2 = 1.
float PolynomialCurve::EvaluateIntegral(float t) const
{
    float u = std::min(t, splitTime);
    float x = std::max(t - splitTime, 0.0f);
    return IntegratedValue(segments[0], u) + IntegratedValue(segments[1], x);
}

void PolynomialCurve::DoubleIntegrate()
{
    // Has to come before the conversions, because SegmentIntegral needs the original coefficients.
    integralAtSplit = SegmentIntegral(segments[0], splitTime);
    ToSecondIntegral(segments[0]);
    ToSecondIntegral(segments[1]);
}

// Past the split, the first integral reached there keeps contributing linearly, which is the x ·
// integralAtSplit term. For a constant 2 split at 0.4 and t = 1: 0.6 · 0.8 + 0.16 · 1 + 0.36 · 1 =
// 1, which equals t².
float PolynomialCurve::EvaluateDoubleIntegral(float t) const
{
    float u = std::min(t, splitTime);
    float x = std::max(t - splitTime, 0.0f);
    return x * integralAtSplit + DoubleIntegratedValue(segments[0], u) +
           DoubleIntegratedValue(segments[1], x);
}

bool IntegrablePolynomial::Qualifies(const AnimationCurve& curve)
{
    int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    // Counts the segments BuildFrom will create: one between each pair of keys, plus a constant
    // one before a first key that is not at 0 and after a last key that is not at 1. Keys at 0.2
    // and 0.8 give 2 + 1 - 0 = 3. The time comparisons are exact, as they are in BuildFrom, so the
    // two must change together.
    int segments = count + (curve.GetKey(count - 1).time != 1.0f ? 1 : 0) -
                   (curve.GetKey(0).time == 0.0f ? 1 : 0);
    return segments < kMaxSegments + 1;
}

void IntegrablePolynomial::BuildFrom(const AnimationCurve& curve, float scale)
{
    // Fills every slot, so the single-segment case below already has its end time and zero running
    // integrals.
    for (int i = 0; i < kMaxSegments; ++i)
    {
        segments[i] = ConstantSegment(0.0f);
        integrationCache[i] = doubleIntegrationCache[i] = 0.0f;
        times[i] = kIntegrableLastEnd;
    }
    int count = curve.GetKeyCount();
    segmentCount = 1;
    if (count <= 1)
    {
        if (count == 1)
            segments[0].d = curve.GetKey(0).value * scale;
        return;
    }
    int n = 0;
    const Keyframe& first = curve.GetKey(0);
    if (first.time != 0.0f)
    {
        segments[n] = ConstantSegment(first.value);
        times[n++] = first.time;
    }
    for (int i = 0; i + 1 < count && n < kMaxSegments; ++i)
    {
        segments[n] = HermiteSegment(curve.GetKey(i), curve.GetKey(i + 1));
        times[n++] = curve.GetKey(i + 1).time;
    }
    const Keyframe& last = curve.GetKey(count - 1);
    if (last.time != 1.0f && n < kMaxSegments)
    {
        segments[n] = ConstantSegment(last.value);
        times[n++] = 1.0f;
    }
    // Replaces the end of whichever segment came last, a key segment or the trailing constant.
    times[n - 1] = kIntegrableLastEnd;
    segmentCount = n;
    for (int i = 0; i < n; ++i)
        ScaleSegment(segments[i], scale);
}

// A time exactly on a boundary belongs to the earlier segment. Returns -1 past the last end, and
// also for a time that is not a number, since every comparison then fails.
int IntegrablePolynomial::FindSegment(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
        if (times[i] >= t)
            return i;
    return -1;
}

float IntegrablePolynomial::Evaluate(float t) const
{
    int i = FindSegment(t);
    if (i < 0)
        i = segmentCount - 1;
    return segments[i].Evaluate(t - SegmentStart(i));
}

void IntegrablePolynomial::ComputeRunningIntegrals()
{
    float sum = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        // Stored before the segment's own area is added, so each entry is the integral at the
        // segment's start. The total after the last segment is dropped, so its stretched end does
        // not affect the cache.
        integrationCache[i] = sum;
        float span = times[i] - SegmentStart(i);
        sum += SegmentIntegral(segments[i], span);
    }
}

void IntegrablePolynomial::Integrate()
{
    ComputeRunningIntegrals();
    for (int i = 0; i < segmentCount; ++i)
        ToFirstIntegral(segments[i]);
}

void IntegrablePolynomial::DoubleIntegrate()
{
    // Runs first because it reads the original coefficients; the loop further down needs the
    // converted ones.
    ComputeRunningIntegrals();
    for (int i = 0; i < segmentCount; ++i)
        ToSecondIntegral(segments[i]);
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        // Carries the second integral across the previous segment: its value at the start, the
        // first integral there times the span, and the segment's own part. For a constant 2 split
        // at 0.5, entry 1 is 0 + 0.5 · 0 + 0.25 · 1 = 0.25.
        float span = std::max(times[i - 1] - SegmentStart(i - 1), 0.0f);
        const PolynomialSegment& p = segments[i - 1];
        doubleIntegrationCache[i] = doubleIntegrationCache[i - 1] + span * integrationCache[i - 1] +
                                    span * span * (p.d + span * (p.c + span * (p.b + span * p.a)));
    }
}

float IntegrablePolynomial::EvaluateIntegral(float t) const
{
    int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    float x = t - SegmentStart(i);
    return integrationCache[i] + IntegratedValue(segments[i], x);
}

float IntegrablePolynomial::EvaluateDoubleIntegral(float t) const
{
    int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    float x = t - SegmentStart(i);
    return doubleIntegrationCache[i] + x * integrationCache[i] +
           DoubleIntegratedValue(segments[i], x);
}

// The integral can turn only where the curve itself crosses zero, so the roots come from the
// unintegrated segments while the values come from the integrated copy. A line from 1 to -1 has
// its root at 0.5, where the integral is 0.25, and returns to 0 at 1, giving (0, 0.25).
std::pair<float, float> IntegrablePolynomial::GetIntegralMinMax() const
{
    IntegrablePolynomial integral = *this;
    integral.Integrate();
    // The integral is 0 at time 0, so the range always contains 0 and that point needs no
    // evaluation.
    float lo = 0.0f, hi = 0.0f;
    auto add = [&](float t)
    {
        float v = integral.EvaluateIntegral(t);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    for (int i = 0; i < segmentCount; ++i)
    {
        float start = SegmentStart(i);
        // Cuts off the stretch past 1, which would otherwise widen the range.
        float end = std::min(times[i], 1.0f);
        const PolynomialSegment& s = segments[i];
        float roots[3];
        int count = SolveCubic(s.a, s.b, s.c, s.d, roots);
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0f && start + roots[r] <= end)
                add(start + roots[r]);
        add(end);
    }
    return {lo, hi};
}

std::pair<float, float> IntegrablePolynomial::GetDoubleIntegralMinMax() const
{
    IntegrablePolynomial integral = *this;
    integral.DoubleIntegrate();
    float lo = 0.0f, hi = 0.0f;
    for (int i = 1; i <= 20; ++i)
    {
        float v = integral.EvaluateDoubleIntegral(float(i) * 0.05f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

MinMaxCurve::MinMaxCurve()
{
    Keyframe ones[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
    Keyframe zeros[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    maxCurve.Assign(ones, ones + 2);
    minCurve.Assign(zeros, zeros + 2);
    for (AnimationCurve* curve : {&maxCurve, &minCurve})
    {
        curve->SetPreInfinity(kCurveWrapClamp);
        curve->SetPostInfinity(kCurveWrapClamp);
    }
    BuildPolynomials();
}

// In the two-scalar state only the first key of each curve counts and t is ignored. With a min key
// of 0.5, a max key of 1 and a scalar of 4 the range is 2 to 4, so r = 0.25 gives 2.5.
float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
        case kMinMaxScalar:
            return scalar;
        case kMinMaxTwoScalars:
        {
            float lo = minCurve.GetKeyCount() > 0 ? minCurve.GetKey(0).value * scalar : 0.0f;
            float hi = maxCurve.GetKeyCount() > 0 ? maxCurve.GetKey(0).value * scalar : 0.0f;
            return (1.0f - r) * lo + r * hi;
        }
        default:
            break;
    }
    // The polynomials already contain the scalar, so it is not applied again here. In the
    // single-curve state both were built from maxCurve, so the blend yields the same value for any
    // r.
    if (isOptimized)
        return (1.0f - r) * polyMin.Evaluate(t) + r * polyMax.Evaluate(t);
    float v = maxCurve.EvaluateUncached(t) * scalar;
    if (minMaxState == kMinMaxTwoCurves)
        v = r * v + (1.0f - r) * minCurve.EvaluateUncached(t) * scalar;
    return v;
}

// When the max curve fails, the min polynomial is not built at all, so neither may be read unless
// isOptimized is true. The state decides which curve feeds polyMin, so a change of state needs a
// rebuild too.
bool MinMaxCurve::BuildPolynomials()
{
    isOptimized =
        polyMax.BuildFrom(maxCurve, scalar) && polyMin.BuildFrom(GetMinCurveInUse(), scalar);
    return isOptimized;
}

std::pair<float, float> MinMaxCurve::GetMinMax() const
{
    // Starting from infinities lets the first value set both ends, so 0 enters the range only if a
    // curve reaches it.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    AddCurveRange(maxCurve, lo, hi);
    if (minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars)
        AddCurveRange(minCurve, lo, hi);
    return {scalar * lo, scalar * hi};
}

bool MinMaxCurve::IsIntegrable() const
{
    return IntegrablePolynomial::Qualifies(maxCurve) &&
           IntegrablePolynomial::Qualifies(GetMinCurveInUse());
}

void MinMaxCurve::BuildIntegrable(IntegrablePolynomial& max, IntegrablePolynomial& min) const
{
    max.BuildFrom(maxCurve, scalar);
    min.BuildFrom(GetMinCurveInUse(), scalar);
}

// The result is applied as value · scale + offset: for 2..6 the factors are 0.25 and -0.5, so 4
// maps to 0.5. The two bounds must differ.
RangeFactors GetRangeFactors(float a, float b)
{
    float scale = 1.0f / (b - a);
    return RangeFactors{scale, -a * scale, 1.0f};
}

// The min table is filled only in the state whose evaluation reads it, so a cache must be prepared
// again after the state or a gradient changes.
void MinMaxGradient::PrepareEvaluation(MinMaxGradientEvalCache& cache) const
{
    maxGradient.BuildOptimized(cache.max);
    if (minMaxState == kMinMaxGradientTwoGradients)
        minGradient.BuildOptimized(cache.min);
}

ColorRGBA32 MinMaxGradient::Evaluate(const MinMaxGradientEvalCache& cache, float t, uint8_t b) const
{
    // Clamped before the conversion below, because turning a negative or not-a-number float into
    // an unsigned integer is undefined.
    const float clamped = t > 0.0f ? std::min(t, 1.0f) : 0.0f;  // not a number: 0
    uint32_t time = uint32_t(clamped * float(Gradient::kTimeEnd));
    switch (minMaxState)
    {
        case kMinMaxGradientGradient:
            return ColorRGBA32::FromUInt32(cache.max.Evaluate(time));
        case kMinMaxGradientTwoColors:
            return ColorRGBA32::FromUInt32(
                BlendColorRGBA32(minColor.AsUInt32(), maxColor.AsUInt32(), b));
        case kMinMaxGradientTwoGradients:
            return ColorRGBA32::FromUInt32(
                BlendColorRGBA32(cache.min.Evaluate(time), cache.max.Evaluate(time), b));
        default:
            return maxColor;
    }
}
