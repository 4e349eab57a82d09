/*
 * Turns lights and ambient settings into 128-bit hashes, so that a change can be found by
 * comparing hashes, and converts lights into the GI kit's input records. BuildGILightSet collects
 * the selected lights and pairs each one's hash with its instance ID; ComputeGILightSetDiff then
 * compares two such sets. The environment hash starts from the material hash when a skybox
 * supplies the ambient light. Everything hashed goes through RunningHash, where the order and size
 * of each step shape the result.
 */
#include "Runtime/GI/GILightTracking.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Closes every GI hash, so that a change of its inputs changes every hash.
const uint32_t kGIHashVersion = 0x0C02BD48u;

// h1 and h2 are the seeds of each step and receive its result, so swapping two Add calls, or
// merging them into one, gives another hash. Add takes the raw bytes of a value, which means that
// padding inside a type would be hashed too.
struct RunningHash
{
    uint64_t h1 = 0, h2 = 0;

    explicit RunningHash(Hash128 seeds = Hash128()) : h1(seeds.u64[0]), h2(seeds.u64[1]) {}
    template <class T>
    void Add(const T& value)
    {
        SpookyHash::Hash128(&value, sizeof(T), &h1, &h2);
    }
    void AddBytes(const void* data, size_t size) { SpookyHash::Hash128(data, size, &h1, &h2); }
    Hash128 Get() const { return Hash128(h1, h2); }
};

int32_t Quantize(float value)
{
    // 1.2344 becomes 1234.9 and is cut to 1234, the same as 1.2341, so small float noise mostly
    // leaves the hash alone. The scaled value has to fit 32 bits, which limits the input to about
    // 2.1 million.
    return int32_t(value * 1000.0f + 0.5f);
}

Hash128 HashQuantized(const float* values, int count)
{
    // Room for a full matrix, the largest input; count must not exceed 16. As integers, 0.0 and
    // -0.0 hash alike, which their raw bytes would not.
    int32_t quantized[16];
    for (int i = 0; i < count; ++i)
        quantized[i] = Quantize(values[i]);
    RunningHash hash;
    hash.AddBytes(quantized, sizeof(int32_t) * size_t(count));
    return hash.Get();
}

int32_t LinearFlag(int32_t colorSpace)
{
    return colorSpace == kLinearColorSpace ? 1 : 0;
}
}  // namespace

Hash128 HashMatrixQuantized(const float values[16])
{
    return HashQuantized(values, 16);
}

Hash128 HashVectorQuantized(const float values[3])
{
    return HashQuantized(values, 3);
}

std::vector<const Light*> CollectGILights(const LightRegistry& registry, int32_t selection)
{
    std::vector<const Light*> lights;
    for (const Light* light = registry.GetFirst(); light != nullptr;
         light = LightRegistry::GetNext(*light))
    {
        const int32_t mode = light->GetEffectiveLightmapping();
        // Every bit of the light's mode must be in selection: with selection 4, mode 4 is taken
        // and mode 6 is not, as its bit of value 2 is missing.
        if ((mode & selection) == mode)
            lights.push_back(light);
    }
    return lights;
}

Hash128 ComputeGILightHash(const Light& light)
{
    RunningHash hash;
    hash.Add(int32_t(light.GetType()));
    Matrix4x4f matrix = light.GetWorldToLocalMatrix();
    // A directional light shines the same from everywhere, so moving it without turning it must
    // not change the hash.
    if (light.GetType() == kLightDirectional)
    {
        matrix[12] = matrix[13] = matrix[14] = 0.0f;
        matrix[15] = 1.0f;
    }
    hash.Add(HashMatrixQuantized(matrix.GetPtr()));
    hash.Add(light.GetRange());
    hash.Add(light.GetSpotAngle());
    hash.Add(light.GetColor());
    hash.Add(light.GetIntensity());
    hash.Add(light.GetBounceIntensity());
    hash.Add(int32_t(light.GetShadows()));
    // These zeros change nothing from light to light but are steps of the chain; dropping one
    // changes every light hash.
    hash.Add(uint32_t(0));
    hash.Add(uint32_t(0));
    hash.Add(uint64_t(0));
    hash.Add(kGIHashVersion);
    return hash.Get();
}

void BuildGILightSet(const LightRegistry& registry, int32_t selection, GILightSet& wanted)
{
    // Entries are added to whatever wanted already holds. The hash leaves out the instance ID, so
    // two lights with equal settings share a key and differ only in lightID.
    for (const Light* light : CollectGILights(registry, selection))
        wanted.Append({ComputeGILightHash(*light), light->GetInstanceID()});
}

size_t ComputeGILightSetDiff(GILightSet& current, GILightSet& wanted, GILightSetDiff& diff)
{
    return ComputeHashedKeySetDiff(current, wanted, diff);
}

Hash128 ComputeMaterialHash(const Material* material)
{
    if (material == nullptr)
        return Hash128();
    const TavixPropertySheet& saved = material->GetSavedProperties();
    dynamic_array<Hash128> entries(kMemTempAlloc);
    entries.reserve(saved.m_TexEnvs.size() + saved.m_Floats.size() + saved.m_Colors.size());
    // An entry starts from the name's text and not its index, which keeps the hash independent of
    // how indices were handed out.
    auto named = [](int name)
    {
        RunningHash hash;
        const char* text = FastPropertyName::GetName(name);
        hash.AddBytes(text, std::strlen(text));
        return hash;
    };
    // Of a texture property only the name, scale and offset count; assigning another texture
    // leaves the hash as it is.
    for (const auto& [name, texEnv] : saved.m_TexEnvs)
    {
        RunningHash hash = named(name);
        // The scale and offset: the entry's first 16 bytes, in two steps.
        hash.Add(texEnv.m_Scale);
        hash.Add(texEnv.m_Offset);
        entries.push_back(hash.Get());
    }
    for (const auto& [name, value] : saved.m_Floats)
    {
        RunningHash hash = named(name);
        hash.Add(value);
        entries.push_back(hash.Get());
    }
    for (const auto& [name, value] : saved.m_Colors)
    {
        RunningHash hash = named(name);
        hash.Add(value);
        entries.push_back(hash.Get());
    }
    // Sorting makes the result independent of the order in which the property containers are
    // walked.
    std::sort(entries.begin(), entries.end());
    RunningHash hash;
    for (const Hash128& entry : entries)
        hash.Add(entry);
    hash.Add(material->GetLightmapFlags());
    const EngineString& keywords = material->GetShaderKeywords();
    hash.AddBytes(keywords.c_str(), keywords.size());
    return hash.Get();
}

Hash128 ComputeGIEnvironmentHash(const RenderSettings& settings, const Material* skybox,
                                 const Light* sun, int32_t colorSpace)
{
    const float intensity = settings.m_AmbientIntensity;
    // Written as a negated comparison so that a NaN intensity also counts as no ambient light.
    if (!(intensity > 0.0f))
        return Hash128();
    if (settings.m_AmbientMode == RenderSettings::kAmbientSkybox && skybox != nullptr)
    {
        // The direction points towards the sun, against its forward axis. Without a sun it equals
        // that of a light facing (0, 0, 1).
        Vector3f d(0.0f, 0.0f, -1.0f);
        if (sun != nullptr)
        {
            const Vector3f forward = sun->GetForward();
            d = Vector3f(-forward.x, -forward.y, -forward.z);
        }
        const float direction[3] = {d.x, d.y, d.z};
        RunningHash hash(ComputeMaterialHash(skybox));
        hash.Add(HashVectorQuantized(direction));
        hash.Add(intensity);
        hash.Add(LinearFlag(colorSpace));
        hash.Add(kGIHashVersion);
        return hash.Get();
    }
    // Here the intensity enters only through the colours: sky 0.5 at intensity 1 hashes like sky 1
    // at intensity 0.5.
    auto scaled = [intensity](const ColorRGBA& c)
    { return ColorRGBA(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity); };
    if (settings.m_AmbientMode == RenderSettings::kAmbientTrilight)
    {
        RunningHash hash;
        hash.Add(scaled(settings.m_AmbientSkyColor));
        hash.Add(scaled(settings.m_AmbientEquatorColor));
        hash.Add(scaled(settings.m_AmbientGroundColor));
        hash.Add(LinearFlag(colorSpace));
        hash.Add(kGIHashVersion);
        return hash.Get();
    }
    // Skybox mode without a material also ends up here and is hashed by its sky colour alone.
    const ColorRGBA sky = scaled(settings.m_AmbientSkyColor);
    if (sky.r == 0.0f && sky.g == 0.0f && sky.b == 0.0f)
        return Hash128();
    RunningHash hash;
    hash.Add(sky);
    hash.Add(kGIHashVersion);
    return hash.Get();
}

Hash128 ComputeGIEnvironmentHash()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return Hash128();
    return ComputeGIEnvironmentHash(*settings, settings->m_SkyboxMaterial.Deref(),
                                    settings->GetSunLight(), GetActiveColorSpace());
}

bool ConvertLightForGI(const Light& light, GIInputLight& record)
{
    switch (light.GetType())
    {
        case kLightSpot:
            record.type = 0;
            break;
        case kLightPoint:
            record.type = 1;
            break;
        case kLightDirectional:
            record.type = 2;
            break;
        default:
            record.type = -1;
            return false;
    }
    const float bounce = light.GetBounceIntensity();
    // By now only the type has been written; the other fields still hold the caller's values.
    if (bounce == 0.0f)
        return false;

    const Vector3f& position = light.GetWorldPosition();
    record.position[0] = position.x;
    record.position[1] = position.y;
    record.position[2] = position.z;
    record.position[3] = 1.0f;
    // A point light has no direction, so the first three values stay as the caller preset them.
    if (light.GetType() != kLightPoint)
    {
        const Vector3f forward = light.GetForward();
        record.direction[0] = forward.x;
        record.direction[1] = forward.y;
        record.direction[2] = forward.z;
    }
    record.direction[3] = 0.0f;

    // The gamma curve is not linear, so converting the channel before multiplying would give
    // another colour. Alpha is multiplied but not converted.
    const ColorRGBA& color = light.GetColor();
    // Intensity × channel × bounce, in that order, then made linear.
    record.color[0] = GammaToLinearSpace(light.GetIntensity() * color.r * bounce);
    record.color[1] = GammaToLinearSpace(light.GetIntensity() * color.g * bounce);
    record.color[2] = GammaToLinearSpace(light.GetIntensity() * color.b * bounce);
    record.color[3] = light.GetIntensity() * color.a * bounce;

    record.zero = 0.0f;
    record.range = light.GetRange();
    if (light.GetType() == kLightSpot)
    {
        const float kPi = 3.14159265358979f;
        const float cone = light.GetSpotAngle() / 360.0f * 2.0f * kPi;
        record.coneAngle = cone;
        // The tangent of the half angle is scaled, not the angle: 90 degrees is a cone of 1.571
        // radians, and 2 * atan(1 * 0.71875) gives about 1.246.
        record.derivedConeAngle = 2.0f * std::atan(std::tan(cone * 0.5f) * 0.71875f);
    }
    else
    {
        record.coneAngle = 0.0f;
        record.derivedConeAngle = 0.0f;
    }
    record.falloffTable = GetGIFalloffTable();
    return true;
}

const float* GetGIFalloffTable()
{
    // Built on the first call and kept until the program ends, so records can hold the pointer
    // without owning it.
    static const struct Table
    {
        float values[16];
        Table()
        {
            static const float kDistances[13] = {
                0.6813852f, 0.5345225f, 0.4432026f, 0.3779645f, 0.3273268f, 0.2857143f, 0.25f,
                0.2182179f, 0.1889822f, 0.1611646f, 0.1336306f, 0.1048285f, 0.07142857f};
            values[0] = values[1] = 0.0f;
            // LightAttenuation is given the squared distance, for example 0.0625 for 0.25. The
            // distances fall from 0.68 to 0.07 and fill slots 2 to 14, between the fixed ends.
            for (int i = 0; i < 13; ++i)
                values[2 + i] = LightAttenuation(kDistances[i] * kDistances[i]);
            values[15] = 1.0f;
        }
    } s_Table;
    return s_Table.values;
}
