/*
 * Lights the points of one system, optionally packing the result into texels, and reduces a sky
 * cube to the few terms that lighting needs. A light goes through PrepareSolverLight first, and
 * the prepared form is what the evaluators and SolvePoints read. SolvePoints walks the points in
 * order, four at a time where SSE2 exists and singly for the rest, adding direct light, sky and
 * bounce for each. The vector helpers repeat the scalar ones operation by operation, so a change
 * to the arithmetic or comparison order on one side must be made on the other too. The sky terms
 * come from ComputeEnvironmentTerms, run beforehand.
 */
#include "Kits/GIKit/GIKitSolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Enlighten
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Scales v to unit length in place. A zero or NaN length fails the negated test, and v is then
// left as it was.
bool Normalize(float v[3])
{
    const float length = std::sqrt(Dot(v, v));
    if (!(length > 0.0f))
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}

// The direction through texel (s, t) of a face, s and t in [-1, 1].
void FaceDirection(int face, double s, double t, double d[3])
{
    // The vector is not unit length: its major axis is ±1, so the length runs from 1 at the face
    // centre to √3 at a corner, and the caller divides by it. Any face number outside 0 to 4 gives
    // −Z.
    switch (face)
    {
        case 0:
            d[0] = 1, d[1] = -t, d[2] = -s;
            break;
        case 1:
            d[0] = -1, d[1] = -t, d[2] = s;
            break;
        case 2:
            d[0] = s, d[1] = 1, d[2] = t;
            break;
        case 3:
            d[0] = s, d[1] = -1, d[2] = -t;
            break;
        case 4:
            d[0] = s, d[1] = -t, d[2] = 1;
            break;
        default:
            d[0] = -s, d[1] = -t, d[2] = -1;
            break;
    }
}

// The solid angle of the face rectangle from the centre to (x, y).
double CornerArea(double x, double y)
{
    // The result is signed, taking the sign of x × y, which lets four corners combine into the
    // area of any rectangle on the face. CornerArea(1, 1) is atan2(1, √3) = π/6, so a whole face
    // is 4 × π/6 = 2π/3 and six faces make the full 4π.
    return std::atan2(x * y, std::sqrt(x * x + y * y + 1.0));
}
}  // namespace

// Returns false for a light that can't be evaluated: an unknown type, a directional or spot light
// with a zero direction, or a point or spot light without a positive range. The record is filled
// in either way, so the result must be checked before prepared is used.
bool PrepareSolverLight(const InputLight& light, SolverLight& prepared)
{
    std::memset(&prepared, 0, sizeof(prepared));
    prepared.type = light.type;
    for (int i = 0; i < 3; ++i)
    {
        prepared.position[i] = light.position[i];
        prepared.toLight[i] = -light.direction[i];
        prepared.color[i] = light.color[i];
    }
    prepared.range = light.range;
    // A range of zero or less would divide by zero or turn the falloff round. Point and spot
    // lights with such a range are refused below, and directional lights don't read it.
    prepared.inverseRange = light.range > 0.0f ? 1.0f / light.range : 0.0f;
    // Without a table the light keeps its full strength right up to the range and is cut off
    // there.
    if (light.falloffTable != nullptr)
        std::memcpy(prepared.falloff, light.falloffTable, sizeof(prepared.falloff));
    else
        std::fill(prepared.falloff, prepared.falloff + 16, 1.0f);
    // The record holds full angles, while the cone test measures from the axis, hence the halves.
    // An outer angle of 120° gives cosOuter = cos 60° = 0.5, and an inner angle of 90° gives
    // cosInner = 0.707.
    prepared.cosOuter = std::cos(light.coneAngle * 0.5f);
    prepared.cosInner = std::cos(light.derivedConeAngle * 0.5f);
    const float span = prepared.cosInner - prepared.cosOuter;
    // With 0.5 and 0.707 this is about 4.83. An inner cone as wide as the outer one, or wider,
    // leaves no span, and the 0 stored then selects the hard-edge test in both light paths.
    prepared.inverseConeSpan = span > 0.0f ? 1.0f / span : 0.0f;
    switch (light.type)
    {
        case kDirectionalLight:
            return Normalize(prepared.toLight);
        case kSpotLight:
            return Normalize(prepared.toLight) && light.range > 0.0f;
        case kPointLight:
            return light.range > 0.0f;
        default:
            return false;
    }
}

namespace
{
// The shared body of the scalar light evaluation. On false, color is untouched but toLight may
// already be written, so neither may be used.
__attribute__((always_inline)) inline bool
LightAt(const SolverLight& light, const float position[3], float color[3], float toLight[3])
{
    float scale = 1.0f;
    if (light.type == kDirectionalLight)
    {
        toLight[0] = light.toLight[0];
        toLight[1] = light.toLight[1];
        toLight[2] = light.toLight[2];
    }
    else
    {
        const float lx = light.position[0] - position[0];
        const float ly = light.position[1] - position[1];
        const float lz = light.position[2] - position[2];
        const float distance = std::sqrt(lx * lx + ly * ly + lz * lz);
        // A point exactly at the light has no direction to it, and the negated comparison also
        // turns away a NaN distance. Stopping at the range keeps the table position below from
        // going negative.
        if (!(distance > 0.0f) || distance >= light.range)
            return false;
        const float inverse = 1.0f / distance;
        toLight[0] = lx * inverse;
        toLight[1] = ly * inverse;
        toLight[2] = lz * inverse;
        // The falloff table at 15 × (1 − d / range), linearly between entries.
        const float at = 15.0f * (1.0f - distance * light.inverseRange);
        // The cap at 14 keeps index + 1 inside the 16 entries: very close to the light, at can
        // round to 15, which then reads as index 14 with t = 1. With range 10 and distance 5, at
        // is 7.5, so the result lies halfway between entries 7 and 8.
        const int index = std::min(int(at), 14);
        const float t = at - float(index);
        scale = light.falloff[index] + (light.falloff[index + 1] - light.falloff[index]) * t;
        if (light.type == kSpotLight)
        {
            // The angle between the spot's axis and the point, as a cosine.
            const float c = Dot(toLight, light.toLight);
            // The ramp is left unclamped here and limited on the next statement. With cosOuter 0.5
            // and an inverse span of 4.83, a cosine of 0.6 gives about 0.48; below 0.5 it goes
            // negative and is clamped to 0.
            const float cone = light.inverseConeSpan > 0.0f
                                   ? (c - light.cosOuter) * light.inverseConeSpan
                                   : (c >= light.cosOuter ? 1.0f : 0.0f);
            scale *= std::clamp(cone, 0.0f, 1.0f);
        }
    }
    if (!(scale > 0.0f))
        return false;
    color[0] = light.color[0] * scale;
    color[1] = light.color[1] * scale;
    color[2] = light.color[2] * scale;
    return true;
}

// Adds one light to the running sums of a point. The unit direction is weighted by the sum of the
// three colour contributions, so lights that agree lengthen direction and opposing ones cancel,
// which SolvePoint later turns into a directionality ratio.
__attribute__((always_inline)) inline void AddLight(const SolverLight& light,
                                                    const float position[3], const float normal[3],
                                                    float rgb[3], float direction[3])
{
    float color[3];
    float l[3];
    if (!LightAt(light, position, color, l))
        return;
    // A light behind the surface, or one grazing it at exactly 90°, adds nothing to either sum.
    const float lambert = Dot(normal, l);
    if (!(lambert > 0.0f))
        return;
    float weight = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        rgb[i] += color[i] * lambert;
        weight += color[i] * lambert;
    }
    for (int i = 0; i < 3; ++i)
        direction[i] += l[i] * weight;
}

inline uint8_t ToByte(float value)
{
    // Adding 0.5 before truncation rounds to the nearest byte: 0.5 becomes 128, and 1 becomes
    // 255.5 and then 255.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The least whole number of 1 to 255 at or above value (255 for NaN): the
// ceiling through a truncation, which needs no library call.
inline float CeilToByteRange(float value)
{
    // The two early returns leave only values between 1 and 255 for the integer cast, so it can't
    // overflow. 63.75 truncates to 63 and comes back as 64, while an exact 64 stays 64.
    if (!(value < 255.0f))
        return 255.0f;
    if (!(value > 1.0f))
        return 1.0f;
    const float whole = float(int(value));
    return whole < value ? whole + 1.0f : whole;
}

inline void ToRGBM(const float rgb[3], float range, uint8_t out[4])
{
    const float largest = std::max(std::max(rgb[0], rgb[1]), std::max(rgb[2], 0.0f));
    // The multiplier rounded up to a byte, so that rgb / (m × range) ≤ 1.
    const float m = CeilToByteRange(largest / range * 255.0f) / 255.0f;
    // The multiplier is at least 1/255, so black does not divide by zero and encodes as 0, 0, 0,
    // 1. Above the range it stops at 1 and ToByte clamps the channels.
    const float inverse = 1.0f / (m * range);
    for (int c = 0; c < 3; ++c)
        out[c] = ToByte(std::max(rgb[c], 0.0f) * inverse);
    out[3] = uint8_t(m * 255.0f + 0.5f);
}

inline void Sky(const EnvironmentTerms& terms, const float normal[3], float rgb[3])
{
    // Two terms can't follow a sharp sky and may dip below zero. If all light comes from one
    // direction, a normal facing away gets a/(4π) − a/(2π), a negative value that is cut to 0.
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::max(0.0f, terms.constant[c] + Dot(terms.linear[c], normal));
}
}  // namespace

bool EvaluateLightAt(const SolverLight& light, const float position[3], float color[3],
                     float toLight[3])
{
    return LightAt(light, position, color, toLight);
}

void AccumulateLight(const SolverLight& light, const float position[3], const float normal[3],
                     float rgb[3], float direction[3])
{
    AddLight(light, position, normal, rgb, direction);
}

namespace
{
#if defined(__SSE2__)
// Four points lit at once, lane by lane the arithmetic of AddLight in the
// same order, so that a point's bytes do not depend on the path that lit it.
struct FourPoints
{
    // One vector per axis, with one point in each lane.
    __m128 position[3];
    __m128 normal[3];
};

// Takes a where the mask is set and b elsewhere. It works bit by bit, so each mask lane must be
// all ones or all zeros, as the SSE comparisons produce.
inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// Sums x, y and z in the order of the scalar Dot, since a different grouping could round
// differently.
inline __m128 Dot(const __m128 a[3], const __m128 b[3])
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], b[0]), _mm_mul_ps(a[1], b[1])),
                      _mm_mul_ps(a[2], b[2]));
}

// A light's values in all four lanes, made once for all the points.
struct FourLight
{
    __m128 position[3];
    __m128 toLight[3];
    __m128 color[3];
    __m128 range, inverseRange, cosOuter, inverseConeSpan;
    // Points into the SolverLight this was built from, which must outlive it.
    const float* falloff;
    int32_t type;
    bool hardEdge;

    explicit FourLight(const SolverLight& light)
        : range(_mm_set1_ps(light.range)), inverseRange(_mm_set1_ps(light.inverseRange)),
          cosOuter(_mm_set1_ps(light.cosOuter)),
          inverseConeSpan(_mm_set1_ps(light.inverseConeSpan)), falloff(light.falloff),
          type(light.type), hardEdge(!(light.inverseConeSpan > 0.0f))
    {
        for (int i = 0; i < 3; ++i)
        {
            position[i] = _mm_set1_ps(light.position[i]);
            toLight[i] = _mm_set1_ps(light.toLight[i]);
            color[i] = _mm_set1_ps(light.color[i]);
        }
    }
};

// There are no per-lane branches: the whole calculation runs for each lane, and lit records which
// lanes the scalar code would have kept. Lanes that are not lit may hold infinities or NaN until
// the mask turns their contribution into 0.
void AddLightToFour(const FourLight& light, const FourPoints& points, __m128 rgb[3],
                    __m128 direction[3])
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128* axis = light.toLight;
    __m128 l[3] = {axis[0], axis[1], axis[2]};
    __m128 scale = one;
    // Comparing zero with itself sets all bits, so each lane starts out lit.
    __m128 lit = _mm_cmpeq_ps(zero, zero);
    if (light.type != kDirectionalLight)
    {
        __m128 offset[3];
        for (int i = 0; i < 3; ++i)
            offset[i] = _mm_sub_ps(light.position[i], points.position[i]);
        const __m128 distance = _mm_sqrt_ps(Dot(offset, offset));
        // The second comparison is "not at or past the range", the exact negation of the scalar
        // early return, so the two agree on NaN as well.
        lit = _mm_and_ps(_mm_cmpgt_ps(distance, zero), _mm_cmpnge_ps(distance, light.range));
        // A lane at distance 0 divides to infinity here; its lit bit is already clear.
        const __m128 inverse = _mm_div_ps(one, distance);
        for (int i = 0; i < 3; ++i)
            l[i] = _mm_mul_ps(offset[i], inverse);
        const __m128 at = _mm_mul_ps(_mm_set1_ps(15.0f),
                                     _mm_sub_ps(one, _mm_mul_ps(distance, light.inverseRange)));
        // min(int(at), 14); lanes out of reach (any at, NaN too) stay in the
        // table.
        const __m128i index =
            _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(at, zero), _mm_set1_ps(14.0f)));
        // SSE2 has no table lookup by lane, so the indices go through memory and the entries are
        // fetched one by one.
        alignas(16) int32_t indices[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(indices), index);
        const float* table = light.falloff;
        const __m128 first =
            _mm_setr_ps(table[indices[0]], table[indices[1]], table[indices[2]], table[indices[3]]);
        const __m128 next = _mm_setr_ps(table[indices[0] + 1], table[indices[1] + 1],
                                        table[indices[2] + 1], table[indices[3] + 1]);
        // Uses at before its clamp, as LightAt does, so a position of 15 still gives t = 1 on the
        // last interval.
        const __m128 t = _mm_sub_ps(at, _mm_cvtepi32_ps(index));
        scale = _mm_add_ps(first, _mm_mul_ps(_mm_sub_ps(next, first), t));
        if (light.type == kSpotLight)
        {
            const __m128 c = Dot(l, axis);
            const __m128 cone =
                light.hardEdge ? Select(_mm_cmpge_ps(c, light.cosOuter), one, zero)
                               : _mm_mul_ps(_mm_sub_ps(c, light.cosOuter), light.inverseConeSpan);
            // std::clamp(cone, 0, 1).
            const __m128 clamped =
                Select(_mm_cmplt_ps(cone, zero), zero, Select(_mm_cmplt_ps(one, cone), one, cone));
            scale = _mm_mul_ps(scale, clamped);
        }
    }
    // Stands in for the early return on a scale that is not positive; a NaN scale compares false
    // and drops out too.
    lit = _mm_and_ps(lit, _mm_cmpgt_ps(scale, zero));
    const __m128 lambert = Dot(points.normal, l);
    lit = _mm_and_ps(lit, _mm_cmpgt_ps(lambert, zero));
    __m128 weight = zero;
    for (int i = 0; i < 3; ++i)
    {
        // Colour × scale comes first and lambert second, matching the grouping across LightAt and
        // AddLight. The weight is summed unmasked, because the mask is applied when direction is
        // updated.
        const __m128 arriving = _mm_mul_ps(_mm_mul_ps(light.color[i], scale), lambert);
        rgb[i] = _mm_add_ps(rgb[i], _mm_and_ps(lit, arriving));
        weight = _mm_add_ps(weight, arriving);
    }
    for (int i = 0; i < 3; ++i)
        direction[i] = _mm_add_ps(direction[i], _mm_and_ps(lit, _mm_mul_ps(l[i], weight)));
}
#endif

// One point, and its texels at (x, y).
void SolvePoint(const PointsToSolve& points, size_t i, size_t x, size_t y)
{
    // Each point takes six floats, three of position and then three of normal.
    const float* position = points.positions + i * 6;
    const float* normal = position + 3;
    float direct[3] = {};
    float direction[3] = {};
    for (size_t l = 0; l < points.lightCount; ++l)
        AddLight(points.lights[l], position, normal, direct, direction);
    float sky[3] = {};
    if (points.environment != nullptr)
        Sky(*points.environment, normal, sky);
    float irradiance[3];
    for (int c = 0; c < 3; ++c)
    {
        // Visibility is read even when there is no environment, so skyVisibility must hold one
        // value per point in that case as well.
        irradiance[c] = direct[c] + sky[c] * points.skyVisibility[i] + points.bounce[c];
        // The stored irradiance is taken before the output scale, which affects the texels of
        // output 0 alone.
        points.irradiance[i * 3 + c] = irradiance[c];
    }

    if (points.output0 != nullptr)
    {
        const float scaled[3] = {irradiance[0] * points.outputScale,
                                 irradiance[1] * points.outputScale,
                                 irradiance[2] * points.outputScale};
        // The pitch is in bytes and may exceed width × 4; it is widened to size_t before the
        // product is added.
        ToRGBM(scaled, kRGBMRange, points.output0 + y * size_t(points.pitch0) + x * 4);
    }
    if (points.output1 != nullptr)
    {
        uint8_t* texel = points.output1 + y * size_t(points.pitch1) + x * 4;
        // Sky and bounce are left out: this output describes the direct lights alone.
        const float total = direct[0] + direct[1] + direct[2];
        const float length = std::sqrt(Dot(direction, direction));
        const float inverse = length > 0.0f ? 0.5f / length : 0.0f;
        // Maps the unit direction from −1..1 to 0..1. A single light along +Y gives 128, 255, 128,
        // and a point with no direct light gives 128 in all three.
        for (int c = 0; c < 3; ++c)
            texel[c] = ToByte(direction[c] * inverse + 0.5f);
        // The ratio is 1 for a single light and falls as lights disagree. Two equally weighted
        // lights 90° apart give √2/2 ≈ 0.707, stored as 180.
        texel[3] = ToByte(total > 0.0f ? length / total : 0.0f);
    }
}

#if defined(__SSE2__)
// The four-point forms of std::max, std::clamp to 0..1, ToByte and
// CeilToByteRange, with their comparisons in the same order.
inline __m128 Max(__m128 a, __m128 b)
{
    // Returns a when the two are equal or either is NaN, as std::max(a, b) does. _mm_max_ps would
    // return its second operand there, so it is no drop-in replacement.
    return Select(_mm_cmplt_ps(a, b), b, a);
}

inline __m128 Clamp01(__m128 value)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    return Select(_mm_cmplt_ps(value, zero), zero, Select(_mm_cmplt_ps(one, value), one, value));
}

inline __m128i ToBytes(__m128 value)
{
    return _mm_cvttps_epi32(
        _mm_add_ps(_mm_mul_ps(Clamp01(value), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

// The conversion runs on each lane, even where the value doesn't fit an integer. Those lanes hold
// a meaningless whole number, which the outer selects replace; NaN fails the test against 255 and
// so becomes 255.
inline __m128 CeilToByteRange(__m128 value)
{
    const __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(value));
    const __m128 ceiling =
        Select(_mm_cmplt_ps(whole, value), _mm_add_ps(whole, _mm_set1_ps(1.0f)), whole);
    return Select(_mm_cmplt_ps(value, _mm_set1_ps(255.0f)),
                  Select(_mm_cmpgt_ps(value, _mm_set1_ps(1.0f)), ceiling, _mm_set1_ps(1.0f)),
                  _mm_set1_ps(255.0f));
}

// Four texels of bytes (one channel a vector, each 0..255) at their places.
void StoreTexels(const __m128i channels[4], uint8_t* const texels[4])
{
    // Channel 0 goes in the lowest byte, which x86 stores first, so memory reads in channel order.
    // A channel above 255 would spill into its neighbour.
    const __m128i packed = _mm_or_si128(
        _mm_or_si128(channels[0], _mm_slli_epi32(channels[1], 8)),
        _mm_or_si128(_mm_slli_epi32(channels[2], 16), _mm_slli_epi32(channels[3], 24)));
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), packed);
    // The texels are written separately because the four points may lie on different rows.
    for (int k = 0; k < 4; ++k)
        std::memcpy(texels[k], bytes + 4 * k, 4);
}

// Points i to i + 3, lane by lane as SolvePoint, their texels at (x[k], y[k]).
void SolveFourPoints(const PointsToSolve& points, const FourLight* lights, size_t i,
                     const size_t x[4], const size_t y[4])
{
    const float* positions = points.positions + i * 6;
    FourPoints four;
    for (int a = 0; a < 3; ++a)
    {
        // Gathers one axis from four consecutive points, whose records start at 0, 6, 12 and 18;
        // the normals sit 3 floats further on.
        four.position[a] =
            _mm_setr_ps(positions[a], positions[6 + a], positions[12 + a], positions[18 + a]);
        four.normal[a] =
            _mm_setr_ps(positions[3 + a], positions[9 + a], positions[15 + a], positions[21 + a]);
    }
    const __m128 zero = _mm_setzero_ps();
    __m128 direct[3] = {zero, zero, zero};
    __m128 direction[3] = {zero, zero, zero};
    // The lights are added in the same order as in SolvePoint, because float sums depend on it.
    // The array must hold lightCount entries.
    for (size_t l = 0; l < points.lightCount; ++l)
        AddLightToFour(lights[l], four, direct, direction);

    __m128 sky[3] = {zero, zero, zero};
    if (const EnvironmentTerms* terms = points.environment)
        for (int c = 0; c < 3; ++c)
        {
            const __m128 linear[3] = {_mm_set1_ps(terms->linear[c][0]),
                                      _mm_set1_ps(terms->linear[c][1]),
                                      _mm_set1_ps(terms->linear[c][2])};
            sky[c] =
                Max(zero, _mm_add_ps(_mm_set1_ps(terms->constant[c]), Dot(linear, four.normal)));
        }
    // Reads four values at once, with or without a sky, so the caller must make sure that i + 3 is
    // still a valid point.
    const __m128 visibility = _mm_loadu_ps(points.skyVisibility + i);
    __m128 irradiance[3];
    alignas(16) float lanes[3][4];
    for (int c = 0; c < 3; ++c)
    {
        irradiance[c] = _mm_add_ps(_mm_add_ps(direct[c], _mm_mul_ps(sky[c], visibility)),
                                   _mm_set1_ps(points.bounce[c]));
        _mm_store_ps(lanes[c], irradiance[c]);
    }
    // The lanes are grouped by colour but the output by point, so this transposes them into three
    // floats per point.
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            points.irradiance[(i + size_t(k)) * 3 + size_t(c)] = lanes[c][k];

    if (points.output0 != nullptr)
    {
        const __m128 scale = _mm_set1_ps(points.outputScale);
        const __m128 range = _mm_set1_ps(kRGBMRange);
        __m128 scaled[3];
        for (int c = 0; c < 3; ++c)
            scaled[c] = _mm_mul_ps(irradiance[c], scale);
        const __m128 largest = Max(Max(scaled[0], scaled[1]), Max(scaled[2], zero));
        const __m128 m =
            _mm_div_ps(CeilToByteRange(_mm_mul_ps(_mm_div_ps(largest, range), _mm_set1_ps(255.0f))),
                       _mm_set1_ps(255.0f));
        const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), _mm_mul_ps(m, range));
        __m128i channels[4];
        for (int c = 0; c < 3; ++c)
            channels[c] = ToBytes(_mm_mul_ps(Max(scaled[c], zero), inverse));
        // The multiplier lies between 1/255 and 1, so it needs no clamp to fit a byte.
        channels[3] =
            _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(m, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        uint8_t* texels[4];
        for (int k = 0; k < 4; ++k)
            texels[k] = points.output0 + y[k] * size_t(points.pitch0) + x[k] * 4;
        StoreTexels(channels, texels);
    }
    if (points.output1 != nullptr)
    {
        const __m128 total = _mm_add_ps(_mm_add_ps(direct[0], direct[1]), direct[2]);
        const __m128 length = _mm_sqrt_ps(Dot(direction, direction));
        // Lanes with zero length divide to infinity first, and the select then replaces them with
        // 0. The ratio for channel 3 is handled the same way.
        const __m128 inverse =
            Select(_mm_cmpgt_ps(length, zero), _mm_div_ps(_mm_set1_ps(0.5f), length), zero);
        __m128i channels[4];
        for (int c = 0; c < 3; ++c)
            channels[c] = ToBytes(_mm_add_ps(_mm_mul_ps(direction[c], inverse), _mm_set1_ps(0.5f)));
        channels[3] = ToBytes(Select(_mm_cmpgt_ps(total, zero), _mm_div_ps(length, total), zero));
        uint8_t* texels[4];
        for (int k = 0; k < 4; ++k)
            texels[k] = points.output1 + y[k] * size_t(points.pitch1) + x[k] * 4;
        StoreTexels(channels, texels);
    }
}
#endif
}  // namespace

void SolvePoints(const PointsToSolve& points)
{
    const size_t count = points.count;
    const size_t width = size_t(points.width);
    size_t i = 0, x = 0, y = 0;
    // Steps to the next point and keeps its texel in step without a division. With width 3, point
    // 2 is at (2, 0) and the next call moves to (0, 1).
    auto advance = [&]
    {
        ++i;
        if (++x == width)
        {
            x = 0;
            ++y;
        }
    };
#if defined(__SSE2__)
    // Four points at a time, the last few alone. The lights' four-wide forms
    // go in a buffer each thread keeps, so that a warm update allocates nothing.
    thread_local std::vector<FourLight> lights;
    // Clearing keeps the capacity but drops the last call's entries, whose falloff pointers belong
    // to that call's lights.
    lights.clear();
    // With fewer than four points the vector loop does not run, so the wide lights would go
    // unread.
    if (count >= 4)
        for (size_t l = 0; l < points.lightCount; ++l)
            lights.emplace_back(points.lights[l]);
    // Written as i + 4 <= count because count − 4 would wrap round for small unsigned counts. A
    // group may cross a row end: with width 3 the first one covers (0, 0), (1, 0), (2, 0) and (0,
    // 1).
    while (i + 4 <= count)
    {
        // advance moves i on, so the group's first index is saved beforehand.
        const size_t first = i;
        size_t xs[4], ys[4];
        for (int k = 0; k < 4; ++k)
        {
            xs[k] = x, ys[k] = y;
            advance();
        }
        SolveFourPoints(points, lights.data(), first, xs, ys);
    }
#endif
    // Ten points leave 8 and 9 for this loop; without SSE2 it handles them all.
    while (i < count)
    {
        SolvePoint(points, i, x, y);
        advance();
    }
}

void ComputeEnvironmentTerms(const float* texels, uint32_t resolution, EnvironmentTerms& terms)
{
    // Cleared before the check, so missing texels or a zero resolution leave a black sky.
    terms = EnvironmentTerms();
    if (texels == nullptr || resolution == 0)
        return;
    // a sums radiance × solid angle per colour, and b sums the same product times the unit
    // direction. Doubles limit the rounding error over the many small additions.
    double a[3] = {};
    double b[3][3] = {};
    const double step = 2.0 / resolution;
    for (int face = 0; face < 6; ++face)
        for (uint32_t y = 0; y < resolution; ++y)
            for (uint32_t x = 0; x < resolution; ++x)
            {
                // The texel's edges on the face. At resolution 8 the step is 0.25, so texel 0
                // spans −1 to −0.75 and is sampled at its centre, −0.875.
                const double s0 = -1.0 + x * step, t0 = -1.0 + y * step;
                const double s1 = s0 + step, t1 = t0 + step;
                // Adds and subtracts the four corner areas to leave just this texel's solid angle,
                // so texels near a face corner count for less than those at its centre.
                const double area = CornerArea(s0, t0) - CornerArea(s0, t1) - CornerArea(s1, t0) +
                                    CornerArea(s1, t1);
                double d[3];
                FaceDirection(face, (s0 + s1) * 0.5, (t0 + t1) * 0.5, d);
                const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // Faces follow one another, each row by row, with four floats per texel; the
                // fourth is not read.
                const float* texel =
                    texels + ((size_t(face) * resolution + y) * resolution + x) * 4;
                for (int c = 0; c < 3; ++c)
                {
                    const double radiance = double(texel[c]) * std::fabs(area);
                    a[c] += radiance;
                    for (int axis = 0; axis < 3; ++axis)
                        b[c][axis] += radiance * d[axis] / length;
                }
            }
    // Irradiance over π: a/(4π) + (2/3)(3/(4π)) b·n.
    for (int c = 0; c < 3; ++c)
    {
        // A uniform sky of radiance L sums to a = 4πL, so the constant is L, and b cancels to
        // zero.
        terms.constant[c] = float(a[c] / (4.0 * kPi));
        // The factor (2/3) × 3/(4π) reduces to 1/(2π).
        for (int axis = 0; axis < 3; ++axis)
            terms.linear[c][axis] = float(b[c][axis] / (2.0 * kPi));
    }
}

void EvaluateEnvironment(const EnvironmentTerms& terms, const float normal[3], float rgb[3])
{
    Sky(terms, normal, rgb);
}

uint8_t UnitToByte(float value)
{
    return ToByte(value);
}

void EncodeRGBM(const float rgb[3], float range, uint8_t out[4])
{
    ToRGBM(rgb, range, out);
}

void DecodeRGBM(const uint8_t in[4], float range, float rgb[3])
{
    // The range must be the one used for encoding. Bytes 254 and 64 with range 5 give m ≈ 1.255
    // and a channel of about 1.25.
    const float m = in[3] / 255.0f * range;
    for (int c = 0; c < 3; ++c)
        rgb[c] = in[c] / 255.0f * m;
}
}  // namespace Enlighten
