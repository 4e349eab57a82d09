#pragma once
// The GI kit's lighting model, shared by its update and by anyone who must
// reproduce it (the tests' closed forms, the benchmark's baseline).
//
// Everything is linear RGB. A surface point with normal n receives
//   irradiance = Σ lights  colour × max(0, n·l) × falloff × cone
//              + sky visibility × environment(n)
//              + bounce scale × bounce
// where l points to the light, falloff applies to point and spot lights (from
// the light's 16-entry table at 15 × (1 − distance / range), linearly between
// entries, 0 at or past the range), cone applies to spot lights (0 outside the
// outer cone, 1 inside the inner one, linear in the cosine between), the
// environment is the sky's irradiance over π (so a uniform sky of radiance L
// gives L) through its constant and linear spherical-harmonic terms, and
// bounce is the mean over the system's points of the previous update's
// irradiance × albedo plus emission. The output texel is irradiance × the
// indirect output scale, as RGBM of range 5.

#include <cstddef>
#include <cstdint>

namespace Enlighten
{
// The input light record, filled by the engine from its light.
struct InputLight
{
    int32_t type = -1;  // 0 spot, 1 point, 2 directional, -1 none
    uint8_t preset = 1;
    uint8_t reserved0[11] = {};
    float position[4] = {};
    float direction[4] = {};  // where the light shines
    uint8_t reserved1[32] = {};
    float color[4] = {};  // linear, intensity included
    float zero = 0.0f;
    float range = 0.0f;
    float coneAngle = 0.0f;         // full outer angle, radians
    float derivedConeAngle = 0.0f;  // full inner angle, radians
    uint8_t reserved2[24] = {};
    const float* falloffTable = nullptr;  // 16 values
};
static_assert(sizeof(float) == 4, "the record's layout");

enum InputLightType
{
    kSpotLight = 0,
    kPointLight = 1,
    kDirectionalLight = 2,
};

constexpr float kRGBMRange = 5.0f;
constexpr uint32_t kEnvironmentResolution = 8;

// A light as the solver evaluates it: the record's values made ready.
struct SolverLight
{
    int32_t type;
    float position[3];
    float toLight[3];  // directional lights: the unit direction to the light
    float color[3];
    float range;
    float inverseRange;
    float cosOuter, cosInner;
    float inverseConeSpan;  // 1 / (cosInner − cosOuter); 0 for a hard edge
    float falloff[16];
};
bool PrepareSolverLight(const InputLight& light, SolverLight& prepared);

// The colour of a light arriving at a point (falloff and cone applied) and
// the unit direction to it; false when nothing arrives.
bool EvaluateLightAt(const SolverLight& light, const float position[3], float color[3],
                     float toLight[3]);

// The colour a light casts on a point (adds to rgb); the weight of its
// direction (added to direction) serves the directionality output.
void AccumulateLight(const SolverLight& light, const float position[3], const float normal[3],
                     float rgb[3], float direction[3]);

// The points of one system lit at once: irradiance (3 floats a point) out, and
// when given, output 0 (RGBM of the irradiance × the output scale) and output
// 1 (directionality) as 4-byte texels, point i at (i mod width, i / width).
struct EnvironmentTerms;
struct PointsToSolve
{
    const float* positions;  // 6 floats a point: position, then normal
    size_t count;
    const float* skyVisibility;  // one a point
    const SolverLight* lights;
    size_t lightCount;
    const EnvironmentTerms* environment;  // null: no sky
    float bounce[3];
    float outputScale;
    int32_t width;
    float* irradiance;
    uint8_t* output0;
    int32_t pitch0;
    uint8_t* output1;
    int32_t pitch1;
};
void SolvePoints(const PointsToSolve& points);

// A sky as the solver evaluates it: per colour, the constant and linear terms
// of irradiance over π.
struct EnvironmentTerms
{
    float constant[3] = {};
    float linear[3][3] = {};  // [colour][axis]
};
// From resolution² × 6 texels of 4 floats, faces +X, −X, +Y, −Y, +Z, −Z.
void ComputeEnvironmentTerms(const float* texels, uint32_t resolution, EnvironmentTerms& terms);
void EvaluateEnvironment(const EnvironmentTerms& terms, const float normal[3], float rgb[3]);

// 0..1 to a byte: clamped, × 255 + 0.5, truncated.
uint8_t UnitToByte(float value);
// rgb (linear, ≥ 0) to RGBM bytes whose decoding rgb × a × range comes back to
// it within a byte's step; values beyond the range saturate.
void EncodeRGBM(const float rgb[3], float range, uint8_t out[4]);
void DecodeRGBM(const uint8_t in[4], float range, float rgb[3]);
}  // namespace Enlighten
