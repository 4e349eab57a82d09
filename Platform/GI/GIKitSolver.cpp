/*
 * Computes the light arriving at surface points from lights, a sky and a constant bounce, and
 * packs it into texels. PrepareSolverLight works out reciprocals and cone cosines once per light,
 * and ComputeEnvironmentTerms reduces the sky to a constant and a linear term, so the work per
 * point stays small. SolvePoints then sums these for each point and writes float irradiance, plus
 * RGBM colour and a dominant direction where those outputs are given. The public single-value
 * functions wrap the same inline helpers, so both ways follow the same formulas.
 */
#include "Platform/GI/GIKitSolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Returns false and leaves v as it was when the length is zero; the negated comparison catches NaN
// as well.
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
    // Faces 0 to 5 look along +x, -x, +y, -y, +z and -z. The result is not of unit length: at s =
    // t = 1 it is √3 long, so the caller has to divide.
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
    // The result carries the sign of x * y, which lets four corners combine into any rectangle.
    // CornerArea(1, 1) is π/6, a quarter of a whole face's 2π/3.
    return std::atan2(x * y, std::sqrt(x * x + y * y + 1.0));
}
}  // namespace

// Returns false for a light that cannot contribute: a zero direction on a directional or spot
// light, a range that is not positive on a spot or point light, or another type. The record is
// filled in either way.
bool PrepareSolverLight(const InputLight& light, SolverLight& prepared)
{
    std::memset(&prepared, 0, sizeof(prepared));
    prepared.type = light.type;
    for (int i = 0; i < 3; ++i)
    {
        prepared.position[i] = light.position[i];
        // Reversed to point from the surface to the light, so its dot product with a normal is
        // positive on the lit side.
        prepared.toLight[i] = -light.direction[i];
        prepared.color[i] = light.color[i];
    }
    prepared.range = light.range;
    prepared.inverseRange = light.range > 0.0f ? 1.0f / light.range : 0.0f;
    // Without a table the light keeps full strength up to its range and then stops.
    if (light.falloffTable != nullptr)
        std::memcpy(prepared.falloff, light.falloffTable, sizeof(prepared.falloff));
    else
        std::fill(prepared.falloff, prepared.falloff + 16, 1.0f);
    // The angles are full cone angles, and half of each is measured from the axis. A smaller angle
    // has the larger cosine: an outer angle of 60 degrees and an inner one of 40 give 0.866 and
    // 0.940, a span of about 0.074.
    prepared.cosOuter = std::cos(light.coneAngle * 0.5f);
    prepared.cosInner = std::cos(light.derivedConeAngle * 0.5f);
    const float span = prepared.cosInner - prepared.cosOuter;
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
// Finds the unit direction to the light and its colour at a point, before any surface normal is
// considered. On false, color is not written, though toLight may be.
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
        // At the light's own position there is no direction to give. At the range and beyond
        // nothing arrives, whatever the first table entry holds.
        if (!(distance > 0.0f) || distance >= light.range)
            return false;
        const float inverse = 1.0f / distance;
        toLight[0] = lx * inverse;
        toLight[1] = ly * inverse;
        toLight[2] = lz * inverse;
        // The falloff table at 15 × (1 − d / range), linearly between entries.
        const float at = 15.0f * (1.0f - distance * light.inverseRange);
        // Entry 0 belongs to the edge of the range and entry 15 to the light itself. With range 10
        // and distance 5, at is 7.5, halfway between entries 7 and 8. The cap at 14 keeps index +
        // 1 inside the table when a tiny distance makes at round to 15.
        const int index = std::min(int(at), 14);
        const float t = at - float(index);
        scale = light.falloff[index] + (light.falloff[index + 1] - light.falloff[index]) * t;
        if (light.type == kSpotLight)
        {
            // The angle between the spot's axis and the point, as a cosine.
            const float c = Dot(toLight, light.toLight);
            // Rises from zero at the outer cone to one at the inner cone, linearly in the cosine.
            // Where the span is not positive the edge is hard: full strength inside, nothing
            // outside.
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

__attribute__((always_inline)) inline void AddLight(const SolverLight& light,
                                                    const float position[3], const float normal[3],
                                                    float rgb[3], float direction[3])
{
    float color[3];
    float l[3];
    if (!LightAt(light, position, color, l))
        return;
    const float lambert = Dot(normal, l);
    // A surface facing away from the light, or edge-on to it, adds neither colour nor direction.
    if (!(lambert > 0.0f))
        return;
    // The direction is weighted by the three channels' sum. One light alone gives a vector as long
    // as its contribution; lights from different sides give a shorter one, which SolvePoints uses
    // to measure how directional the light is.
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
    // The cast truncates, so adding a half rounds to the nearest byte: 0.5 becomes 128.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

inline void ToRGBM(const float rgb[3], float range, uint8_t out[4])
{
    // With range 8 and a largest channel of 2, 63.75 is rounded up to 64: alpha is 64 and that
    // channel is stored as 254. The lower limit of one avoids a division by zero for black, and
    // values above the range are cut to the full byte.
    const float largest = std::max(std::max(rgb[0], rgb[1]), std::max(rgb[2], 0.0f));
    // The multiplier rounded up to a byte, so that rgb / (m × range) ≤ 1.
    const float m = std::clamp(std::ceil(largest / range * 255.0f), 1.0f, 255.0f) / 255.0f;
    const float inverse = 1.0f / (m * range);
    for (int c = 0; c < 3; ++c)
        out[c] = ToByte(std::max(rgb[c], 0.0f) * inverse);
    out[3] = uint8_t(m * 255.0f + 0.5f);
}

inline void Sky(const EnvironmentTerms& terms, const float normal[3], float rgb[3])
{
    // The linear term can pull the sum below zero for normals facing away from a bright side,
    // hence the floor.
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::max(0.0f, terms.constant[c] + Dot(terms.linear[c], normal));
}
}  // namespace

bool EvaluateLightAt(const SolverLight& light, const float position[3], float color[3],
                     float toLight[3])
{
    return LightAt(light, position, color, toLight);
}

// Adds to rgb and direction, so both must be initialised before the first light.
void AccumulateLight(const SolverLight& light, const float position[3], const float normal[3],
                     float rgb[3], float direction[3])
{
    AddLight(light, position, normal, rgb, direction);
}

void SolvePoints(const PointsToSolve& points)
{
    // In locals: the byte writes below may alias anything, the record too.
    const float* const positions = points.positions;
    const float* const visibility = points.skyVisibility;
    const SolverLight* const lights = points.lights;
    const size_t lightCount = points.lightCount;
    const EnvironmentTerms* const environment = points.environment;
    const float bounce[3] = {points.bounce[0], points.bounce[1], points.bounce[2]};
    const float outputScale = points.outputScale;
    const size_t width = size_t(points.width);
    float* const irradianceOut = points.irradiance;
    uint8_t* const output0 = points.output0;
    uint8_t* const output1 = points.output1;
    const size_t pitch0 = size_t(points.pitch0), pitch1 = size_t(points.pitch1);
    const size_t count = points.count;

    // Points fill the outputs row by row, and x and y are counted along with i. With width 4,
    // point 9 lands at x = 1, y = 2. The pitches are in bytes, so rows may be padded.
    size_t x = 0, y = 0;
    for (size_t i = 0; i < count; ++i, ++x)
    {
        if (x == width)
        {
            x = 0;
            ++y;
        }
        // Six floats a point: the position, then the normal.
        const float* position = positions + i * 6;
        const float* normal = position + 3;
        float direct[3] = {};
        float direction[3] = {};
        for (size_t l = 0; l < lightCount; ++l)
            AddLight(lights[l], position, normal, direct, direction);
        float sky[3] = {};
        if (environment != nullptr)
            Sky(*environment, normal, sky);
        float irradiance[3];
        for (int c = 0; c < 3; ++c)
        {
            // Visibility dims the sky alone; the bounce is the same for every point.
            irradiance[c] = direct[c] + sky[c] * visibility[i] + bounce[c];
            irradianceOut[i * 3 + c] = irradiance[c];
        }

        if (output0 != nullptr)
        {
            // The scale applies to the encoded texel only; the float irradiance is stored without
            // it.
            const float scaled[3] = {irradiance[0] * outputScale, irradiance[1] * outputScale,
                                     irradiance[2] * outputScale};
            ToRGBM(scaled, kRGBMRange, output0 + y * pitch0 + x * 4);
        }
        if (output1 != nullptr)
        {
            uint8_t* texel = output1 + y * pitch1 + x * 4;
            const float total = direct[0] + direct[1] + direct[2];
            const float length = std::sqrt(Dot(direction, direction));
            // Half of the unit vector plus 0.5 maps -1..1 to 0..1. Without direct light the factor
            // is zero, and all three bytes become 128.
            const float inverse = length > 0.0f ? 0.5f / length : 0.0f;
            uint8_t bytes[4];
            for (int c = 0; c < 3; ++c)
                bytes[c] = ToByte(direction[c] * inverse + 0.5f);
            // Alpha tells how far the direct light agrees on one direction: a single light gives
            // 255, two equal contributions at right angles about 0.71 of that.
            bytes[3] = ToByte(total > 0.0f ? length / total : 0.0f);
            std::memcpy(texel, bytes, 4);
        }
    }
}

void ComputeEnvironmentTerms(const float* texels, uint32_t resolution, EnvironmentTerms& terms)
{
    // Cleared first, so a missing or empty cubemap adds no old values.
    terms = EnvironmentTerms();
    if (texels == nullptr || resolution == 0)
        return;
    double a[3] = {};
    double b[3][3] = {};
    const double step = 2.0 / resolution;
    for (int face = 0; face < 6; ++face)
        for (uint32_t y = 0; y < resolution; ++y)
            for (uint32_t x = 0; x < resolution; ++x)
            {
                const double s0 = -1.0 + x * step, t0 = -1.0 + y * step;
                const double s1 = s0 + step, t1 = t0 + step;
                // The texel's solid angle. It is smaller towards the cube's edges and corners, and
                // over all six faces the texels add up to 4π.
                const double area = CornerArea(s0, t0) - CornerArea(s0, t1) - CornerArea(s1, t0) +
                                    CornerArea(s1, t1);
                double d[3];
                FaceDirection(face, (s0 + s1) * 0.5, (t0 + t1) * 0.5, d);
                const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // Faces follow one another, each stored row by row with four floats a texel; the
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
        // A sky of radiance 1 everywhere sums to a = 4π and b = 0, so the constant is 1 and the
        // linear term vanishes.
        terms.constant[c] = float(a[c] / (4.0 * kPi));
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

// Undoes EncodeRGBM up to byte rounding, provided the range is the same: 254 with alpha 64 and
// range 8 comes back as about 2.
void DecodeRGBM(const uint8_t in[4], float range, float rgb[3])
{
    const float m = in[3] / 255.0f * range;
    for (int c = 0; c < 3; ++c)
        rgb[c] = in[c] / 255.0f * m;
}
}  // namespace Enlighten
