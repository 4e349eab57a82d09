// One frame of realtime GI's change tracking with nothing changed: the 200
// lights of the registry collected, hashed into a light set and compared
// with the client's set, and the skybox environment hashed (material
// properties, sun, intensity). Beside it, the same SpookyHash calls made
// directly on the same bytes, gathered beforehand in hashing order.
// Items are lights.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GI/GILightTracking.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Times one unchanged frame of light and environment tracking, and the bare hash calls beside it.
// Each benchmark builds a scene holding the lights, settings, skybox, sun and a reference light
// set. The first rebuilds the set each iteration, diffs it against the reference and hashes the
// environment. The second records the light and key bytes once, checks the replayed result against
// the reference set's hash, then times the replay together with hand-written environment hashing.
constexpr int kLights = 200;

// Registers the classes before any member is made.
struct Classes
{
    Classes() { EnsureClassesRegistered(); }
};

struct Scene : Classes
{
    Scene()
    {
        for (int i = 0; i < kLights; ++i)
        {
            Light& light = made.New();
            lights.push_back(&light);
            // Every third light is a spot, 67 of the 200. They stand on a grid 20 wide with a
            // spacing of 3: light 47 is at x = 21, z = 6.
            light.SetType(i % 3 == 0 ? kLightSpot : kLightPoint);
            light.SetRange(5.0f + float(i % 7));
            light.SetColor(ColorRGBA(float(i % 5) * 0.2f, 0.5f, 1.0f, 1.0f));
            const Vector3f position(float(i % 20) * 3.0f, 2.0f, float(i / 20) * 3.0f);
            Matrix4x4f worldToLocal;
            worldToLocal.SetTRInverse(position,
                                      EulerToQuaternion(Vector3f(0.3f, float(i) * 0.1f, 0.0f)));
            light.SetPlacement(position, worldToLocal);
            registry.Add(light);
        }
        settings = static_cast<RenderSettings*>(CreateObjectFromClassID(
            ClassID(RenderSettings), 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
        skybox = Material::NewMaterialObject();
        // The sheet is handed out const; the cast lets the values be written straight into its
        // maps.
        auto& saved = const_cast<TavixPropertySheet&>(skybox->GetSavedProperties());
        saved.m_Floats[FastPropertyName::NameToIndex("_Exposure")] = 1.3f;
        saved.m_Floats[FastPropertyName::NameToIndex("_Rotation")] = 20.0f;
        saved.m_Floats[FastPropertyName::NameToIndex("_AtmosphereThickness")] = 1.0f;
        saved.m_Colors[FastPropertyName::NameToIndex("_Tint")] = ColorRGBA(0.5f, 0.5f, 0.5f, 1);
        saved.m_Colors[FastPropertyName::NameToIndex("_GroundColor")] =
            ColorRGBA(0.4f, 0.3f, 0.3f, 1);
        saved.GetOrInsertTexEnv(FastPropertyName::NameToIndex("_Tex"));
        sun.SetType(kLightDirectional);
        Matrix4x4f sunMatrix;
        sunMatrix.SetTRInverse(Vector3f(0, 0, 0), EulerToQuaternion(Vector3f(0.8f, 0.2f, 0)));
        sun.SetPlacement(Vector3f(0, 0, 0), sunMatrix);
        // This must follow the registry and light setup, since it captures their state. The frame
        // benchmark passes the same 7, so its rebuilt set can match this one.
        BuildGILightSet(registry, 7, known);
    }
    ~Scene()
    {
        // The destructor body runs before the members are destroyed, so the registry and the
        // lights are both still alive here. The skybox and settings are raw pointers and need
        // explicit destruction.
        for (Light* light : lights)
            registry.Remove(*light);
        DestroySingleObject(skybox);
        DestroySingleObject(settings);
    }

    TestLights made;
    std::vector<Light*> lights;
    LightRegistry registry;
    RenderSettings* settings = nullptr;
    Material* skybox = nullptr;
    // Initialised from made, so it must stay declared after it. The sun is not added to the
    // registry or to lights; it enters only the environment hash.
    Light& sun = made.New();
    GILightSet known;
};

// Each run makes its own scene and frees it, so that nothing outlives the
// object map at exit.
void BM_GITracking_Frame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        // Built and destroyed inside the loop, so the set's temporary memory is part of the
        // measured frame.
        GILightSet wanted(kMemTempAlloc);
        BuildGILightSet(scene.registry, 7, wanted);
        GILightSetDiff diff;
        const size_t changes = ComputeGILightSetDiff(scene.known, wanted, diff);
        const Hash128 environment =
            ComputeGIEnvironmentHash(*scene.settings, scene.skybox, &scene.sun, kGammaColorSpace);
        benchmark::DoNotOptimize(changes);
        benchmark::DoNotOptimize(environment);
    }
    state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(BM_GITracking_Frame);

// One SpookyHash call: where its bytes lie and how many.
struct HashStep
{
    // An offset rather than a pointer, because the byte vector may reallocate as later steps are
    // added.
    size_t offset, size;
    bool restart;  // from seeds 0, 0 (else the previous result)
    bool keep;     // the result is the next step's bytes (a nested hash)
};

// The bytes every engine hash call reads, in order, recorded once.
struct Recording
{
    std::vector<uint8_t> bytes;
    std::vector<HashStep> steps;

    void Add(const void* data, size_t size, bool restart = false, bool keep = false)
    {
        // The offset is taken before the bytes are appended. A size of 0 adds no bytes and acts as
        // a marker that replay fills with the nested result, so a truly empty input cannot be
        // recorded.
        steps.push_back({bytes.size(), size, restart, keep});
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
};

template <class T>
void AddValue(Recording& r, const T& value, bool restart = false)
{
    // Records the object's raw bytes, so the type sets the width; callers cast enums to int32_t to
    // fix it at four bytes.
    r.Add(&value, sizeof(T), restart);
}

Recording RecordFrame(Scene& scene)
{
    Recording r;
    // Each light: its quantised matrix alone, then its fields chained.
    for (const Light* each : scene.lights)
    {
        const Light& light = *each;
        Matrix4x4f m = light.GetWorldToLocalMatrix();
        int32_t q[16];
        // The conversion truncates toward zero after adding a half, so 0.0006 becomes 1, while
        // -1.2 becomes -1199 rather than -1200.
        for (int i = 0; i < 16; ++i)
            q[i] = int32_t(m[i] * 1000.0f + 0.5f);
        // Hashed from zero seeds and kept aside. The light's own chain starts afresh with its type
        // on the next line and takes this result in at the marker after it.
        r.Add(q, sizeof(q), true, true);
        AddValue(r, int32_t(light.GetType()), true);
        r.Add(nullptr, 0);  // the nested result, filled while hashing
        AddValue(r, light.GetRange());
        AddValue(r, light.GetSpotAngle());
        AddValue(r, light.GetColor());
        AddValue(r, light.GetIntensity());
        AddValue(r, light.GetBounceIntensity());
        AddValue(r, int32_t(light.GetShadows()));
        // These last four values are literals; their widths and order are as much a part of the
        // hashed bytes as their values.
        AddValue(r, uint32_t(0));
        AddValue(r, uint32_t(0));
        AddValue(r, uint64_t(0));
        AddValue(r, uint32_t(0x0C02BD48u));
    }
    // The wanted set's keys in sorted order.
    for (const GILightEntry& entry : scene.known)
        AddValue(r, entry.key, &entry == scene.known.begin());
    return r;
}

void BM_GITracking_SpookyHashDirect(benchmark::State& state)
{
    Scene scene;
    const Recording r = RecordFrame(scene);
    const TavixPropertySheet& saved = scene.skybox->GetSavedProperties();
    // One slot per property, filled below by the running index e in the order floats, colours,
    // textures. Sizing it here keeps the allocation out of the timing.
    std::vector<Hash128> entries(saved.m_Floats.size() + saved.m_Colors.size() +
                                 saved.m_TexEnvs.size());
    std::vector<uint8_t> bytes = r.bytes;
    // The recorded calls, replayed: the last result is the light set's hash.
    auto replay = [&r, &bytes](uint64_t& h1, uint64_t& h2)
    {
        // SpookyHash reads its two result words as seeds and overwrites them, so passing the same
        // pair again chains the calls. n1 and n2 hold a nested result across steps until the
        // marker uses it.
        uint64_t n1 = 0, n2 = 0;
        for (size_t i = 0; i < r.steps.size(); ++i)
        {
            const HashStep& step = r.steps[i];
            if (step.restart)
                h1 = h2 = 0;
            if (step.keep)
            {
                // The nested hash has its own zero seeds and leaves h1 and h2 untouched.
                n1 = n2 = 0;
                SpookyHash::Hash128(bytes.data() + step.offset, step.size, &n1, &n2);
                continue;
            }
            if (step.size == 0)
            {
                // The marker step: the 16 bytes of the kept result are hashed into the current
                // chain.
                const uint64_t nested[2] = {n1, n2};
                SpookyHash::Hash128(nested, 16, &h1, &h2);
                continue;
            }
            SpookyHash::Hash128(bytes.data() + step.offset, step.size, &h1, &h2);
        }
    };
    uint64_t c1 = 0, c2 = 0;
    replay(c1, c2);
    // On a mismatch the run reports this error and the timed loop does not execute.
    if (!(Hash128(c1, c2) == scene.known.GetHash()))
        state.SkipWithError("the recorded calls do not give the light set's hash");
    for (auto _ : state)
    {
        uint64_t h1 = 0, h2 = 0;
        replay(h1, h2);
        benchmark::DoNotOptimize(h1);
        // The environment: each property's name and value, then the entries,
        // flags, keywords, sun, intensity, colour space and constant.
        size_t e = 0;
        for (const auto& [name, value] : saved.m_Floats)
        {
            // Each property gets its own hash from zero seeds: first the name without its
            // terminator, then the value's bytes, 4 for a float and 16 for a colour.
            uint64_t a = 0, b = 0;
            const char* text = FastPropertyName::GetName(name);
            SpookyHash::Hash128(text, std::strlen(text), &a, &b);
            SpookyHash::Hash128(&value, 4, &a, &b);
            entries[e++] = Hash128(a, b);
        }
        for (const auto& [name, value] : saved.m_Colors)
        {
            uint64_t a = 0, b = 0;
            const char* text = FastPropertyName::GetName(name);
            SpookyHash::Hash128(text, std::strlen(text), &a, &b);
            SpookyHash::Hash128(&value, 16, &a, &b);
            entries[e++] = Hash128(a, b);
        }
        for (const auto& [name, value] : saved.m_TexEnvs)
        {
            uint64_t a = 0, b = 0;
            const char* text = FastPropertyName::GetName(name);
            SpookyHash::Hash128(text, std::strlen(text), &a, &b);
            SpookyHash::Hash128(&value.m_Scale, 8, &a, &b);
            SpookyHash::Hash128(&value.m_Offset, 8, &a, &b);
            entries[e++] = Hash128(a, b);
        }
        uint64_t a = 0, b = 0;
        // Second level: the entry hashes are chained in slot order, and the calls that follow
        // continue from the same a and b, so their order affects the result.
        for (const Hash128& entry : entries)
            SpookyHash::Hash128(&entry, 16, &a, &b);
        const uint32_t flags = scene.skybox->GetLightmapFlags();
        SpookyHash::Hash128(&flags, 4, &a, &b);
        SpookyHash::Hash128("", 0, &a, &b);
        const int32_t direction[3] = {100, -700, 700};
        uint64_t d1 = 0, d2 = 0;
        // The three integers are hashed alone from zero seeds, then the 16-byte result joins the
        // chain, the same nesting as a light's matrix.
        SpookyHash::Hash128(direction, 12, &d1, &d2);
        const uint64_t d[2] = {d1, d2};
        SpookyHash::Hash128(d, 16, &a, &b);
        const float intensity = 1.0f;
        const int32_t linear = 0;
        const uint32_t constant = 0x0C02BD48u;
        SpookyHash::Hash128(&intensity, 4, &a, &b);
        SpookyHash::Hash128(&linear, 4, &a, &b);
        SpookyHash::Hash128(&constant, 4, &a, &b);
        // The last call is seeded by all those before it, so keeping a alone is enough to keep the
        // environment chain in use.
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(BM_GITracking_SpookyHashDirect);

TAVIX_BENCHMARK_COMPARE("BM_GITracking_Frame", "BM_GITracking_SpookyHashDirect");
}  // namespace
