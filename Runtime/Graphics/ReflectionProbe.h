#pragma once
// ReflectionProbe (class 215): supplies a reflection cube map to the renderers
// inside a box around it: a baked texture, its own render texture rendered at
// run time (realtime), or a custom texture. Registered with the reflection
// probes manager while enabled on an active game object; the manager renders
// realtime probes through queued steps.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class RenderTexture;
class Texture;
struct ProbeRenderResources;

enum ReflectionProbeType
{
    kReflectionProbeCube = 0,
    kReflectionProbePlanar = 1,
};

enum ReflectionProbeMode
{
    kReflectionProbeBaked = 0,
    kReflectionProbeRealtime = 1,
    kReflectionProbeCustom = 2,
};

enum ReflectionProbeRefreshMode
{
    kReflectionProbeRefreshOnAwake = 0,
    kReflectionProbeRefreshEveryFrame = 1,
    kReflectionProbeRefreshViaScripting = 2,
};

enum ReflectionProbeTimeSlicing
{
    kReflectionProbeAllFacesAtOnce = 0,
    kReflectionProbeIndividualFaces = 1,
    kReflectionProbeNoTimeSlicing = 2,
};

class ReflectionProbe : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(ReflectionProbe, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The instance ID of the texture the probe supplies by its mode.
    int GetTexture() const;
    Vector3f GetBoxCenter() const;
    Vector3f GetBoxExtents() const;
    Vector3f GetPosition() const;

    // Queues one complete render in the immediate steps (realtime probes only).
    void ScheduleRender();
    // Starts a realtime render by the time-slicing mode, unless one is pending.
    void RenderProbe(int timeSlicingMode);
    void ReleaseRealtimeTexture();
    // A new texture for rendering the probe into (cube for cube probes).
    RenderTexture* CreateProbeTexture(bool mipMaps) const;
    // Copies the finished render into the realtime texture, made when missing.
    void FinishRender(ProbeRenderResources& resources);

    bool IsRenderInProgress() const { return m_RenderInProgress; }
    void SetRenderInProgress(bool inProgress) { m_RenderInProgress = inProgress; }
    int64_t GetEntryIndex() const { return m_EntryIndex; }
    void SetEntryIndex(int64_t index) { m_EntryIndex = index; }
    RenderTexture* GetRealtimeTexture() const;
    bool IsRealtimeTextureValid() const { return m_RealtimeTextureValid; }
    ProbeRenderResources* GetRenderResources() const { return m_RenderResources; }
    void SetRenderResources(ProbeRenderResources* resources) { m_RenderResources = resources; }

    int32_t m_Type;
    int32_t m_Mode;
    int32_t m_RefreshMode;
    int32_t m_TimeSlicingMode;
    int32_t m_Resolution;
    int32_t m_UpdateFrequency;
    int32_t m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    float m_NearClip;
    float m_FarClip;
    float m_ShadowDistance;
    uint32_t m_CullingMask;
    uint32_t m_ClearFlags;
    ColorRGBA m_BackGroundColor;
    PPtr<Texture> m_BakedTexture;
    PPtr<Texture> m_CustomBakedTexture;
    float m_IntensityMultiplier;
    bool m_HDR;
    bool m_BoxProjection;
    bool m_RenderDynamicObjects;
    bool m_UseOcclusionCulling;

protected:
    ~ReflectionProbe() override;

private:
    void SetDefaults();

    bool m_RenderInProgress = false;
    int64_t m_EntryIndex = -1;
    PPtr<RenderTexture> m_RealtimeTexture;
    ProbeRenderResources* m_RenderResources = nullptr;
    bool m_RealtimeTextureValid = false;
};
