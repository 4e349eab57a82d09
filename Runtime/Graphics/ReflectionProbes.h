#pragma once
// The reflection probes manager: the registered ReflectionProbe components,
// the flat per-probe shading entries rebuilt every frame, the queue of steps
// that renders realtime probes with one hidden camera (all immediate steps
// and one time-sliced step per frame), the pool of working textures, and the
// choice of up to two blended probes, or the sky, for each renderer.

#include <cstdint>
#include <cstring>
#include <deque>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectTypes/PPtr.h"

class BaseRenderer;
class Camera;
class ReflectionProbe;
class RenderTexture;
class Transform;

// One probe as shading reads it: its box, cube texture with decode values,
// position and box projection (1 or 0).
struct ReflectionSlot
{
    Vector3f boxCenter;
    Vector3f boxExtents;
    TextureID textureID;
    Vector4f decodeValues;
    Vector3f position;
    float boxProjection;
};

// A renderer's two reflection slots and the weight of slot 0. Made all-zero,
// trailing padding included, and copied byte for byte, so that two records
// compare with memcmp.
struct ReflectionBlendData
{
    ReflectionSlot slots[2];
    float blendWeight;

    ReflectionBlendData() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    ReflectionBlendData(const ReflectionBlendData& other)
    {
        std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
    }
    ReflectionBlendData& operator=(const ReflectionBlendData& other)
    {
        std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
        return *this;
    }
    friend bool operator==(const ReflectionBlendData& a, const ReflectionBlendData& b)
    {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    }
};

struct CubeProbeEntry
{
    TextureID textureID;
    Vector4f decodeValues;
    Vector3f position;
    float boxProjection;
    int32_t importance;
};

struct PlanarProbePlacement
{
    Vector3f position;
    Vector3f forward;
    Vector3f up;
    Vector3f scale;
};

struct PlanarProbeTexture
{
    TextureID textureID;
    Vector4f decodeValues;
};

enum ProbeRenderStepKind
{
    kProbeStepRenderFaces = 0,
    kProbeStepFilterFirstMip = 1,
    kProbeStepFilterAndFinish = 2,
    kProbeStepComplete = 3,
};

struct ProbeRenderStep
{
    ReflectionProbe* probe;
    int32_t faceMask;  // bit f: cube face f; 63 all six
    int32_t kind;
};

// Two working textures of one format-relevant key, pooled for the manager's life.
struct ProbeRenderResources
{
    uint64_t key[2];
    bool free;
    PPtr<RenderTexture> texture;
    PPtr<RenderTexture> filterPartner;
};

struct ProbeCandidate
{
    int index;
    float overlap;
    int importance;
};

// Probe renders in progress; while above 0 the skybox draws without a sun.
int GetProbeRenderDepth();
// Counts one probe render in progress for its lifetime.
class ProbeRenderScope
{
public:
    ProbeRenderScope();
    ~ProbeRenderScope();
    ProbeRenderScope(const ProbeRenderScope&) = delete;
    ProbeRenderScope& operator=(const ProbeRenderScope&) = delete;
};

class ReflectionProbes
{
public:
    using ProbeStepQueue =
        std::deque<ProbeRenderStep, stl_allocator<ProbeRenderStep, kMemRenderer>>;

    // Made by the render settings' class initialisation, freed by its clean-up.
    static void Create();
    static void Destroy();

    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    bool IsActive(const ReflectionProbe& probe) const;
    void EnqueueStep(int kind, ReflectionProbe& probe, int faceMask);

    void SetDefaultReflection(int textureInstanceID, float intensity);
    // Both slots: an unbounded box at the origin with the default texture
    // (the black cube when it does not resolve) and its decode values at the
    // default intensity; weight 0.
    ReflectionBlendData MakeDefaultData() const;
    const ReflectionBlendData& GetDefaultData() const { return m_DefaultData; }

    // Once per frame, after the off-screen cameras.
    void Update();
    void StartEveryFrameRenders();
    void RebuildProbeData();
    void ProcessRenderQueue();
    void RunStep(const ProbeRenderStep& step);

    // usage 1 blend probes, 2 probes and the sky, 3 one probe at full weight.
    void GetBlendInfo(const AABB& rendererBox, Transform* anchor, int usage,
                      ReflectionBlendData& output) const;

    ProbeRenderResources* GetRenderResources(const ReflectionProbe& probe);
    Camera& GetProbesCamera();

    const dynamic_array<ReflectionProbe*>& GetActiveProbes() const { return m_ActiveProbes; }
    const dynamic_array<ProbeRenderStep>& GetImmediateSteps() const { return m_ImmediateSteps; }
    const ProbeStepQueue& GetTimeSlicedSteps() const { return m_TimeSlicedSteps; }
    const dynamic_array<AABB>& GetBoxEntries() const { return m_BoxEntries; }
    const dynamic_array<CubeProbeEntry>& GetCubeEntries() const { return m_CubeEntries; }
    const dynamic_array<ProbeRenderResources*>& GetResourcesPool() const { return m_ResourcesPool; }

    // The render loops' questions; the default data while no manager exists.
    static const ReflectionBlendData& GetDefaultReflectionData();
    // Usage 0: the default data with its weight; else GetBlendInfo with the
    // renderer's world box and resolved anchor.
    static void GetBlendInfoForRenderer(const BaseRenderer& renderer, ReflectionBlendData& output);

private:
    ReflectionProbes();
    ~ReflectionProbes();

    void FillProbeEntry(ReflectionProbe& probe);
    void BlankEntries();
    void RenderFacesStep(ReflectionProbe& probe, int faceMask);
    void FinishStep(ReflectionProbe& probe);
    int GetBounceCount() const;

    int m_DefaultTexture = 0;
    float m_DefaultIntensity = 1.0f;
    PPtr<Camera> m_ProbesCamera;
    dynamic_array<ReflectionProbe*> m_ActiveProbes{kMemRenderer};
    dynamic_array<ProbeRenderResources*> m_ResourcesPool{kMemRenderer};
    dynamic_array<ProbeRenderStep> m_ImmediateSteps{kMemRenderer};
    ProbeStepQueue m_TimeSlicedSteps;
    dynamic_array<AABB> m_BoxEntries{kMemRenderer};
    dynamic_array<CubeProbeEntry> m_CubeEntries{kMemRenderer};
    dynamic_array<PlanarProbePlacement> m_PlanarPlacements{kMemRenderer};
    dynamic_array<PlanarProbeTexture> m_PlanarTextures{kMemRenderer};
    ReflectionBlendData m_DefaultData;
};

// The manager; GetReflectionProbesPtr is null outside the render settings'
// class life.
ReflectionProbes& GetReflectionProbes();
ReflectionProbes* GetReflectionProbesPtr();

// The overlap volume of two boxes that touch or overlap (closed on every
// axis), at least 0.00001; -1 when they are apart.
float BoxOverlapVolume(const AABB& a, const AABB& b);
// Whether a goes before b: higher importance, then larger overlap (beyond
// 0.00001 squared), then the box centre nearer to the centre.
bool CompareProbeCandidates(const ProbeCandidate& a, const ProbeCandidate& b,
                            const dynamic_array<AABB>& boxes, const Vector3f& center);
float ComputeBlendWeight(int importance0, const AABB& box0, float overlap0, int importance1,
                         const AABB& box1, float overlap1, const AABB& rendererBox, int usage);
