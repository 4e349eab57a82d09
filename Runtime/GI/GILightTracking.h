#pragma once
// Light and environment tracking for realtime GI: a 128-bit hash per GI light,
// the set of (light hash, light) pairs a client knows and its difference from
// this frame's lights, the hash of the scene's ambient environment, and the
// conversion of a light into the GI kit's input light. All hashes chain
// SpookyHash from seeds 0, 0 over the inputs as they lie in memory.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kits/GIKit/GIKitSolver.h"
#include "Runtime/GI/HashedKeySet.h"

class Light;
class LightRegistry;
class Material;
class RenderSettings;

struct GILightEntry
{
    Hash128 key;  // the light's hash
    int32_t lightID;
};

using GILightSet = HashedKeySet<GILightEntry>;
using GILightSetDiff = HashedKeySetDiff<GILightEntry>;

// The kit's input light as ConvertLightForGI fills it; the caller presets it.
using GIInputLight = Enlighten::InputLight;
static_assert(offsetof(GIInputLight, position) == 16 && offsetof(GIInputLight, direction) == 32 &&
                  offsetof(GIInputLight, color) == 80 && offsetof(GIInputLight, zero) == 96 &&
                  offsetof(GIInputLight, range) == 100 &&
                  offsetof(GIInputLight, coneAngle) == 104 &&
                  offsetof(GIInputLight, derivedConeAngle) == 108 &&
                  offsetof(GIInputLight, falloffTable) == 136,
              "the kit's input light layout");

// The lights of the registry, in its order, whose effective lightmapping value
// v has v & selection == v (area lights count as baked only). The registry
// holds only enabled lights of active game objects.
std::vector<const Light*> CollectGILights(const LightRegistry& registry, int32_t selection);

// Type, quantised world-to-light matrix (a directional light's translation
// left out), range, spot angle, colour, intensity, bounce intensity, shadow
// type, reserved zeros and the format constant.
Hash128 ComputeGILightHash(const Light& light);

// The lights of selection as a set of {hash, instance ID}.
void BuildGILightSet(const LightRegistry& registry, int32_t selection, GILightSet& wanted);

// Equal combined hashes: 0, diff untouched; else the added and removed entries
// of one merge walk and their count.
size_t ComputeGILightSetDiff(GILightSet& current, GILightSet& wanted, GILightSetDiff& diff);

// The ambient environment: (0, 0) without ambient light; else the skybox's
// material hash and the sun's direction (skybox mode with a material), the
// three scaled gradient colours (gradient mode), or the scaled sky colour,
// each with the intensity and colour space as the mode takes them. sun may be
// null.
Hash128 ComputeGIEnvironmentHash(const RenderSettings& settings, const Material* skybox,
                                 const Light* sun, int32_t colorSpace);
// The same for the loaded scene's render settings ((0, 0) without them).
Hash128 ComputeGIEnvironmentHash();

// The saved texture, float and colour properties (each as a hash of name and
// value, sorted), the lightmap flags and the keyword text; (0, 0) for null.
Hash128 ComputeMaterialHash(const Material* material);

// Fills the type and, for a spot, point or directional light with a bounce
// intensity, its position, direction, linear bounced colour, range, cone and
// falloff table. False for area lights and a zero bounce intensity.
bool ConvertLightForGI(const Light& light, GIInputLight& record);

// 16 falloff values: 0, 0, the light attenuation at thirteen distances, 1.
const float* GetGIFalloffTable();

// The hash of a matrix or direction with every element scaled by 1000 and
// rounded towards zero after adding 0.5.
Hash128 HashMatrixQuantized(const float values[16]);
Hash128 HashVectorQuantized(const float values[3]);
