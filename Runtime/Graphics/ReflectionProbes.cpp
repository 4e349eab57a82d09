/*
 * Keeps flat arrays of shading entries in step with the list of active probes, renders realtime
 * probes through queued steps, and answers which probes a renderer blends. The render registry
 * calls back once into Update, which first lets every-frame probes ask for a render, then rebuilds
 * the entries, then runs queued steps. A step draws with one shared camera into a pooled texture
 * pair, filters it, and finally hands the result to the probe and frees the pair. Blend queries
 * read only the entries, through indices that RebuildProbeData assigns, so a probe added or moved
 * shows up after the next rebuild.
 */
#include "Runtime/Graphics/ReflectionProbes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/SpookyHash.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubeFilter.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ReflectionProbe.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ITerrainManager.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"

namespace
{
// Null before Create and after Destroy. The update callback and the static queries test for that;
// GetReflectionProbes does not.
ReflectionProbes* s_Manager = nullptr;
// A counter rather than a flag, so that nested scopes keep it above 0 until the outermost one
// ends.
int s_ProbeRenderDepth = 0;

void UpdateReflectionProbes()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

// The texture's decode values at the intensity; with no texture, those of
// encoding 0 at intensity 1.
Vector4f DecodeValues(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return GetTextureDecodeValues(0, false, 1.0f);
    // Linear decoding needs both conditions: the active colour space is linear and the texture's
    // stored colour space is not 0. Either one alone gives the non-linear values.
    const bool linear =
        GetActiveColorSpace() == kLinearColorSpace && texture->GetStoredColorSpace() != 0;
    return GetTextureDecodeValues(texture->GetUsageMode(), linear, intensity);
}

// A texture object whose id is still 0 is treated like a missing one, so the result is the
// fallback in both cases.
TextureID TextureIDOr(const Texture* texture, TextureID fallback)
{
    return texture != nullptr && texture->GetTextureID() != 0 ? texture->GetTextureID() : fallback;
}

// Null when the probe has no game object, so callers must test the result before using it.
Transform* TransformOf(const ReflectionProbe& probe)
{
    GameObject* object = probe.GetGameObjectPtr();
    return object != nullptr ? object->GetTransform() : nullptr;
}

// Centre and extents from corners.
AABB FromMinMax(const Vector3f& min, const Vector3f& max)
{
    // On one axis, corners 1 and 5 give centre 3 and extent 2; extents are half sizes throughout.
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

// Grows the box just enough to hold the point. It needs finite bounds: with infinite extents the
// corners are minus and plus infinity, and their sum is not a number.
void Enclose(AABB& box, const Vector3f& point)
{
    box = FromMinMax(Min(box.GetMin(), point), Max(box.GetMax(), point));
}

// Shared faces count as inside, so two identical boxes are each inside the other and the caller's
// order of tests decides between them.
bool BoxInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int axis = 0; axis < 3; ++axis)
        if (innerMin[axis] < outerMin[axis] || innerMax[axis] > outerMax[axis])
            return false;
    return true;
}

// The factor 8 is 2 for each axis, since extents are half sizes: extents 1, 2, 3 make a 2 by 4 by
// 6 box of volume 48.
float Volume(const AABB& box)
{
    return 8.0f * box.m_Extent.x * box.m_Extent.y * box.m_Extent.z;
}

// Alpha forced to 255 through 8-bit channels.
ColorRGBA OpaqueBackground(const ColorRGBA& color)
{
    // Clamps, then rounds to the nearest of 256 levels: 0.5 becomes 127.5, rounds to 128 and comes
    // back as about 0.502.
    auto byte = [](float value)
    { return std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f) / 255.0f; };
    return ColorRGBA(byte(color.r), byte(color.g), byte(color.b), 1.0f);
}

// Sets only what the cube and planar paths have in common. The camera is shared by all probes, so
// each path must set projection, aspect, position and rotation itself or it would inherit them
// from the previous render.
void SetupProbeCamera(Camera& camera, const ReflectionProbe& probe, bool occlusionCulling)
{
    camera.SetNearClipPlane(probe.m_NearClip);
    camera.SetFarClipPlane(probe.m_FarClip);
    camera.SetClearFlags(int(probe.m_ClearFlags));
    camera.SetBackgroundColor(OpaqueBackground(probe.m_BackGroundColor));
    camera.SetCullingMask(probe.m_CullingMask);
    camera.SetUseOcclusionCulling(occlusionCulling);
}

// The quality level's shadow distance for the length of a probe render.
class ScopedShadowDistance
{
public:
    // The settings pointer is taken once and kept, so the destructor restores the same object that
    // was changed. Without quality settings both ends do nothing.
    explicit ScopedShadowDistance(float distance) : m_Quality(GetQualitySettingsPtr())
    {
        if (m_Quality == nullptr)
            return;
        m_Saved = m_Quality->GetShadowDistance();
        m_Quality->SetShadowDistance(distance);
    }
    ~ScopedShadowDistance()
    {
        if (m_Quality != nullptr)
            m_Quality->SetShadowDistance(m_Saved);
    }

private:
    QualitySettings* m_Quality;
    float m_Saved = 0.0f;
};

// Draws the faces named in the mask from the probe's position, with axes aligned to the world
// whatever the rotation of the probe's object.
void RenderProbeCube(ReflectionProbes& manager, ReflectionProbe& probe, RenderTexture* target,
                     int faceMask, bool occlusionCulling)
{
    // The first argument is true only for mask 63. With a partial mask, the faces not drawn now
    // still hold the work of earlier steps and have to survive.
    target->DiscardContentsParts(faceMask == 63, true);
    Camera& camera = manager.GetProbesCamera();
    Transform* cameraTransform = camera.GetGameObject().GetTransform();
    // A planar render leaves the shared camera rotated and orthographic, so both are put back
    // here.
    cameraTransform->SetRotation(Quaternionf::Identity());
    camera.SetOrthographic(false);
    // Lives until the function returns, so GetProbeRenderDepth is above 0 during the cube render
    // below.
    const ProbeRenderScope probeRender;
    cameraTransform->SetPosition(probe.GetPosition());
    const ScopedShadowDistance shadows(probe.m_ShadowDistance);
    SetupProbeCamera(camera, probe, occlusionCulling);
    camera.SetAspect(1.0f);
    // The entry in the call table may be unset; then no faces are drawn.
    if (auto renderToCubemap = g_CameraRenderCalls->renderToCubemap)
        renderToCubemap(camera, target, faceMask);
}

// Renders the probe's rectangle orthographically, looking back along the object's forward axis. A
// probe without a transform is left undrawn, since its plane cannot be placed.
void RenderProbePlanar(ReflectionProbes& manager, ReflectionProbe& probe, RenderTexture* target,
                       bool occlusionCulling)
{
    Transform* transform = TransformOf(probe);
    if (transform == nullptr)
        return;
    Camera& camera = manager.GetProbesCamera();
    Transform* cameraTransform = camera.GetGameObject().GetTransform();
    const Vector3f forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f up = transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
    // The camera stands one near-clip distance in front and looks backwards, which puts its near
    // plane exactly on the probe's position. With a near clip of 0.3 it moves 0.3 forward, and
    // drawing begins at the probe's own plane.
    cameraTransform->SetPosition(transform->GetPosition() + forward * probe.m_NearClip);
    Quaternionf rotation;
    // The rotation is applied only if one can be made from the two directions; otherwise the
    // camera keeps its current one.
    if (LookRotationToQuaternion(-forward, -up, rotation))
        cameraTransform->SetRotation(rotation);
    ScopedShadowDistance shadows(probe.m_ShadowDistance);
    SetupProbeCamera(camera, probe, occlusionCulling);
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera.SetOrthographic(true);
    const Vector3f scale = transform->GetWorldScaleLossy();
    // Orthographic size is half the view height, so a scale of x 4 and y 2 gives size 2 and aspect
    // 2, a view 8 wide and 4 high. The 0.01 floors keep a zero or negative scale from causing a
    // division by zero or an inverted view.
    const float size = std::max(scale.y, 0.01f);
    camera.SetOrthographicSize(size);
    camera.SetAspect(std::max(scale.x, 0.01f) / size);
    camera.SetTargetTexture(target);
    if (auto standaloneRender = g_CameraRenderCalls->standaloneRender)
        standaloneRender(camera, kRenderFlagSetRenderTarget, nullptr, "");
    // Detached again, so the shared camera does not go on pointing at a pooled texture that
    // another probe may take next.
    camera.SetTargetTexture(nullptr);
}

// Stands in for the manager's default data while there is no manager. Built once on the first
// call; fields not set here stay zero from the constructor, the texture ids and the weight among
// them.
const ReflectionBlendData& StaticDefaultData()
{
    static const ReflectionBlendData data = []
    {
        ReflectionBlendData made;
        const float infinity = std::numeric_limits<float>::infinity();
        for (ReflectionSlot& slot : made.slots)
        {
            slot.boxExtents = Vector3f(infinity, infinity, infinity);
            slot.decodeValues = GetTextureDecodeValues(0, false, 1.0f);
        }
        return made;
    }();
    return data;
}
}  // namespace

int GetProbeRenderDepth()
{
    return s_ProbeRenderDepth;
}

ProbeRenderScope::ProbeRenderScope()
{
    ++s_ProbeRenderDepth;
}

ProbeRenderScope::~ProbeRenderScope()
{
    --s_ProbeRenderDepth;
}

// Requires a live manager: call it only between Create and Destroy, or use the pointer form and
// test it.
ReflectionProbes& GetReflectionProbes()
{
    return *s_Manager;
}

ReflectionProbes* GetReflectionProbesPtr()
{
    return s_Manager;
}

// A repeated call keeps the existing manager with its probes and queues, and merely registers the
// same callback again.
void ReflectionProbes::Create()
{
    if (s_Manager == nullptr)
        s_Manager = new ReflectionProbes();
    GetRenderRegistry().SetUpdateReflectionProbesFunction(&UpdateReflectionProbes);
}

void ReflectionProbes::Destroy()
{
    // The callback is withdrawn first, so the registry holds no route to the manager while it is
    // being deleted.
    GetRenderRegistry().SetUpdateReflectionProbesFunction(nullptr);
    delete s_Manager;
    s_Manager = nullptr;
}

// Fills the default data at once, so that queries made before the first Update already get a
// usable fallback.
ReflectionProbes::ReflectionProbes()
{
    m_DefaultData = MakeDefaultData();
}

// The pool owns its records and both textures of each. Finishing a render only marks a record
// free, so this is where they are released.
ReflectionProbes::~ReflectionProbes()
{
    for (ProbeRenderResources* resources : m_ResourcesPool)
    {
        // The textures may have gone with the objects before the manager.
        for (RenderTexture* texture :
             {(RenderTexture*)resources->texture, (RenderTexture*)resources->filterPartner})
            if (texture != nullptr)
                DestroySingleObject(texture);
        delete resources;
    }
}

// Makes no check for duplicates, so each probe must be added once and removed once. It has no
// shading entry until the next rebuild.
void ReflectionProbes::AddProbe(ReflectionProbe& probe)
{
    m_ActiveProbes.push_back(&probe);
}

// Compares addresses only and never reads the probe, so it can be asked about one that has already
// been removed.
bool ReflectionProbes::IsActive(const ReflectionProbe& probe) const
{
    return std::find(m_ActiveProbes.begin(), m_ActiveProbes.end(), &probe) != m_ActiveProbes.end();
}

// Must run before the probe goes away, because the active list and both queues hold plain pointers
// to it. The shading entries are not compacted here, which keeps the indices of the other probes
// valid until the next rebuild.
void ReflectionProbes::RemoveProbe(ReflectionProbe& probe)
{
    probe.SetEntryIndex(-1);
    auto it = std::find(m_ActiveProbes.begin(), m_ActiveProbes.end(), &probe);
    // The last probe fills the gap, so removal does not preserve order; the list's order carries
    // no meaning beyond which index a probe gets at the next rebuild.
    if (it != m_ActiveProbes.end())
    {
        *it = m_ActiveProbes.back();
        m_ActiveProbes.pop_back();
    }
    // Steps still waiting in either queue would otherwise be run later with a dangling probe
    // pointer.
    auto ofProbe = [&](const ProbeRenderStep& step) { return step.probe == &probe; };
    m_ImmediateSteps.erase(
        std::remove_if(m_ImmediateSteps.begin(), m_ImmediateSteps.end(), ofProbe),
        m_ImmediateSteps.end());
    m_TimeSlicedSteps.erase(
        std::remove_if(m_TimeSlicedSteps.begin(), m_TimeSlicedSteps.end(), ofProbe),
        m_TimeSlicedSteps.end());
}

// A complete render goes to the immediate list, any other kind to the time-sliced queue.
// Time-sliced steps run in the order queued, one per ProcessRenderQueue call, so render, first
// filter and finish for one probe take at least three calls. Requests for inactive probes are
// dropped.
void ReflectionProbes::EnqueueStep(int kind, ReflectionProbe& probe, int faceMask)
{
    if (!IsActive(probe))
        return;
    const ProbeRenderStep step{&probe, faceMask, kind};
    if (kind != kProbeStepComplete)
    {
        m_TimeSlicedSteps.push_back(step);
        return;
    }
    // One waiting complete step already covers a whole render with all its bounces, so a second
    // request for the same probe adds nothing.
    for (const ProbeRenderStep& queued : m_ImmediateSteps)
        if (queued.probe == &probe && queued.kind == kProbeStepComplete)
            return;
    m_ImmediateSteps.push_back(step);
    probe.SetRenderInProgress(true);
}

// Rebuilds immediately, so the new default is visible to queries without waiting for the next
// Update.
void ReflectionProbes::SetDefaultReflection(int textureInstanceID, float intensity)
{
    m_DefaultTexture = textureInstanceID;
    m_DefaultIntensity = intensity;
    RebuildProbeData();
}

ReflectionBlendData ReflectionProbes::MakeDefaultData() const
{
    // Resolved from the instance id at each rebuild instead of being held, so a texture that has
    // since gone falls back to the black cube.
    const Texture* texture = PPtr<Texture>(m_DefaultTexture);
    const float infinity = std::numeric_limits<float>::infinity();
    ReflectionBlendData data;
    for (ReflectionSlot& slot : data.slots)
    {
        slot.boxCenter = Vector3f(0.0f, 0.0f, 0.0f);
        slot.boxExtents = Vector3f(infinity, infinity, infinity);
        slot.textureID = TextureIDOr(texture, GetBlackCubeTextureID());
        slot.decodeValues = DecodeValues(texture, m_DefaultIntensity);
        slot.position = Vector3f(0.0f, 0.0f, 0.0f);
        slot.boxProjection = 0.0f;
    }
    data.blendWeight = 0.0f;
    return data;
}

// The order matters. Requests come first so that steps they queue can run in this same call, and
// entries are rebuilt before the queue runs because the renders and FillProbeEntry depend on
// current indices.
void ReflectionProbes::Update()
{
    StartEveryFrameRenders();
    RebuildProbeData();
    ProcessRenderQueue();
}

// Walks the active list directly, so RenderProbe must not add or remove probes during this loop.
void ReflectionProbes::StartEveryFrameRenders()
{
    for (ReflectionProbe* probe : m_ActiveProbes)
        if (probe->m_RefreshMode == kReflectionProbeRefreshEveryFrame &&
            probe->m_Mode == kReflectionProbeRealtime)
            probe->RenderProbe(probe->m_TimeSlicingMode);
}

// Assigns indices separately for each type: a cube, a planar and another cube probe get 0, 0 and
// 1. Boxes and cube entries share one index, as do planar placements and textures, so each pair of
// arrays must always grow together.
void ReflectionProbes::RebuildProbeData()
{
    const size_t count = m_ActiveProbes.size();
    m_BoxEntries.reserve(count);
    m_CubeEntries.reserve(count);
    m_PlanarPlacements.reserve(count);
    m_PlanarTextures.reserve(count);
    m_BoxEntries.clear();
    m_CubeEntries.clear();
    m_PlanarPlacements.clear();
    m_PlanarTextures.clear();
    m_DefaultData = MakeDefaultData();
    for (ReflectionProbe* probe : m_ActiveProbes)
    {
        if (probe->m_Type == kReflectionProbeCube)
        {
            probe->SetEntryIndex(int64_t(m_BoxEntries.size()));
            m_BoxEntries.emplace_back();
            m_CubeEntries.emplace_back();
        }
        else if (probe->m_Type == kReflectionProbePlanar)
        {
            probe->SetEntryIndex(int64_t(m_PlanarPlacements.size()));
            m_PlanarPlacements.emplace_back();
            m_PlanarTextures.emplace_back();
        }
        else
        {
            // An index of -1 keeps probes of other types out of the entry arrays and out of the
            // anchor shortcut in GetBlendInfo.
            probe->SetEntryIndex(-1);
            continue;
        }
        FillProbeEntry(*probe);
    }
}

// Rewrites one probe's entry in place, so it serves both the full rebuild and a single probe whose
// render has just finished.
void ReflectionProbes::FillProbeEntry(ReflectionProbe& probe)
{
    const int64_t index = probe.GetEntryIndex();
    // Tested before the casts below, where a negative index would turn into a huge unsigned one.
    if (index < 0)
        return;
    const Texture* texture = PPtr<Texture>(probe.GetTexture());
    // The index dates from the last rebuild and the type may have changed since, so it is checked
    // against the array of the current type before use.
    if (probe.m_Type == kReflectionProbeCube && size_t(index) < m_CubeEntries.size())
    {
        m_BoxEntries[size_t(index)] = AABB(probe.GetBoxCenter(), probe.GetBoxExtents());
        CubeProbeEntry& entry = m_CubeEntries[size_t(index)];
        entry.textureID = TextureIDOr(texture, GetBlackCubeTextureID());
        entry.decodeValues = DecodeValues(texture, probe.m_IntensityMultiplier);
        entry.position = probe.GetPosition();
        entry.boxProjection = probe.m_BoxProjection ? 1.0f : 0.0f;
        entry.importance = probe.m_Importance;
    }
    else if (probe.m_Type == kReflectionProbePlanar && size_t(index) < m_PlanarTextures.size())
    {
        PlanarProbeTexture& entry = m_PlanarTextures[size_t(index)];
        entry.textureID = TextureIDOr(texture, GetBlackTextureID());
        entry.decodeValues = DecodeValues(texture, probe.m_IntensityMultiplier);
        PlanarProbePlacement& placement = m_PlanarPlacements[size_t(index)];
        if (const Transform* transform = TransformOf(probe))
        {
            placement.position = transform->GetPosition();
            placement.forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
            placement.up = transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
            placement.scale = transform->GetWorldScaleLossy();
        }
    }
}

// Replaces only textures and decode values. Boxes, positions and importance stay, so probe
// selection works as usual and the chosen probes simply contribute black. The default reflection
// is not touched.
void ReflectionProbes::BlankEntries()
{
    const Vector4f none = DecodeValues(nullptr, 1.0f);
    for (CubeProbeEntry& entry : m_CubeEntries)
    {
        entry.textureID = GetBlackCubeTextureID();
        entry.decodeValues = none;
    }
    for (PlanarProbeTexture& entry : m_PlanarTextures)
    {
        entry.textureID = GetBlackTextureID();
        entry.decodeValues = none;
    }
}

void ReflectionProbes::ProcessRenderQueue()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // With realtime probes switched off the queues are left as they are, and the waiting steps run
    // once the setting is on again.
    if (quality == nullptr || !quality->GetCurrent().realtimeReflectionProbes)
        return;
    // Steps may queue more; run the ones present now.
    // (Copied, not swapped: the list keeps its own memory label.)
    dynamic_array<ProbeRenderStep> immediate(kMemTempAlloc);
    immediate.reserve(m_ImmediateSteps.size());
    for (const ProbeRenderStep& step : m_ImmediateSteps)
        immediate.push_back(step);
    // Cleared before anything runs, so steps queued by the renders below land in the emptied list
    // and wait for the next call.
    m_ImmediateSteps.clear();
    for (const ProbeRenderStep& step : immediate)
        if (IsActive(*step.probe))
            RunStep(step);
    if (!m_TimeSlicedSteps.empty())
    {
        // Copied and popped before running, because the step is passed by reference and the queue
        // may change during the render. No activity test is needed: RemoveProbe has already purged
        // this queue.
        const ProbeRenderStep step = m_TimeSlicedSteps.front();
        m_TimeSlicedSteps.pop_front();
        RunStep(step);
    }
}

// A setting of 0 gives 1 and a setting of 8 gives 5; without render settings there is one bounce.
int ReflectionProbes::GetBounceCount() const
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? std::clamp(int(settings->m_ReflectionBounces), 1, 5) : 1;
}

// Takes a texture pair when the probe has none and leaves it on the probe, so later steps, perhaps
// frames apart, work on the same textures. Only the finishing step gives the pair back.
void ReflectionProbes::RunStep(const ProbeRenderStep& step)
{
    ReflectionProbe& probe = *step.probe;
    if (probe.GetRenderResources() == nullptr)
        probe.SetRenderResources(GetRenderResources(probe));
    ProbeRenderResources& resources = *probe.GetRenderResources();
    switch (step.kind)
    {
        case kProbeStepRenderFaces:
            RenderFacesStep(probe, step.faceMask);
            break;
        case kProbeStepFilterFirstMip:
            // Handles mip 1 alone; the finishing step carries on from mip 2, so the two must run
            // in this order, after the faces.
            FilterProbeMips(resources, 63, 1, 1, false);
            break;
        case kProbeStepFilterAndFinish:
            FilterProbeMips(resources, 63, 2, -1, true);
            FinishStep(probe);
            break;
        case kProbeStepComplete:
            // Each pass ends by publishing its result to the probe's entry, so the next pass is
            // rendered with the reflections of the one before. Three bounces run nine nested
            // steps, and each pass fetches a texture pair anew because the finish released the
            // last one. The queued face mask is ignored here in favour of all six faces.
            for (int bounce = GetBounceCount(); bounce > 0; --bounce)
            {
                RunStep({&probe, 63, kProbeStepRenderFaces});
                RunStep({&probe, 63, kProbeStepFilterFirstMip});
                RunStep({&probe, 63, kProbeStepFilterAndFinish});
            }
            break;
        default:
            break;
    }
}

void ReflectionProbes::RenderFacesStep(ReflectionProbe& probe, int faceMask)
{
    // With a single bounce the scene is drawn while probe entries are black, so no probe's
    // reflection is baked into another. With more bounces the entries keep their textures, since
    // those carry light from one pass to the next.
    const bool oneBounce = GetBounceCount() == 1;
    if (oneBounce)
        BlankEntries();
    RenderTexture* target = probe.GetRenderResources()->texture;
    if (target == nullptr)
        return;
    if (probe.m_Type == kReflectionProbeCube)
        RenderProbeCube(*this, probe, target, faceMask, probe.m_UseOcclusionCulling);
    else if (probe.m_Type == kReflectionProbePlanar)
        RenderProbePlanar(*this, probe, target, probe.m_UseOcclusionCulling);
    if (oneBounce)
        RebuildProbeData();
}

// FinishRender comes first so that the entry is refilled from the probe's state after the render.
// The probe must then let go of the pair it marks free, or two probes could end up drawing into
// the same textures.
void ReflectionProbes::FinishStep(ReflectionProbe& probe)
{
    ProbeRenderResources* resources = probe.GetRenderResources();
    probe.FinishRender(*resources);
    FillProbeEntry(probe);
    resources->free = true;
    probe.SetRenderResources(nullptr);
}

// Returns a free pair with a matching key, or adds a new one, and marks it taken. Two alike probes
// rendering at once get separate pairs; a third that starts after one has finished reuses that
// pair.
ProbeRenderResources* ReflectionProbes::GetRenderResources(const ReflectionProbe& probe)
{
    uint64_t key[2] = {0, 0};
    const uint64_t context = 0;
    const int32_t type = probe.m_Type;
    const int32_t resolution = probe.m_Resolution;
    const uint8_t hdr = probe.m_HDR ? 1 : 0;
    const int32_t colorSpace = GetActiveColorSpace();
    // Set only for a non-HDR probe in linear colour space; HDR probes give 0 in either space.
    const uint8_t sRGB = colorSpace == kLinearColorSpace && !probe.m_HDR ? 1 : 0;
    // Each call takes the previous result as its seed, so the final key depends on all the values
    // and their order. A new property that affects the textures has to be hashed here too, or
    // unlike probes would share a pair.
    SpookyHash::Hash128(&context, sizeof(context), &key[0], &key[1]);
    SpookyHash::Hash128(&type, sizeof(type), &key[0], &key[1]);
    SpookyHash::Hash128(&resolution, sizeof(resolution), &key[0], &key[1]);
    SpookyHash::Hash128(&hdr, sizeof(hdr), &key[0], &key[1]);
    SpookyHash::Hash128(&colorSpace, sizeof(colorSpace), &key[0], &key[1]);
    SpookyHash::Hash128(&sRGB, sizeof(sRGB), &key[0], &key[1]);
    for (ProbeRenderResources* resources : m_ResourcesPool)
        if (resources->free && resources->key[0] == key[0] && resources->key[1] == key[1])
        {
            resources->free = false;
            return resources;
        }
    const bool mipMaps = GetGraphicsCaps().shaderLevel > 20;
    auto* resources =
        new ProbeRenderResources{{key[0], key[1]},
                                 false,
                                 PPtr<RenderTexture>(probe.CreateProbeTexture(mipMaps)),
                                 PPtr<RenderTexture>(probe.CreateProbeTexture(mipMaps))};
    // Records are allocated singly, so the pointers kept by probes stay valid when this list
    // grows.
    m_ResourcesPool.push_back(resources);
    return resources;
}

Camera& ReflectionProbes::GetProbesCamera()
{
    // Made again should something have destroyed it.
    Camera* camera = m_ProbesCamera;
    if (camera == nullptr)
    {
        const char* components[] = {"Transform", "Camera"};
        GameObject& object = CreateGameObjectWithHideFlags("Reflection Probes Camera", true,
                                                           kHideFlagHideAndDontSave, components, 2);
        camera = static_cast<Camera*>(object.QueryComponentExactClass(ClassID(Camera)));
        // Disabled because it is meant to draw only when a probe step explicitly renders with it.
        camera->SetEnabled(false);
        m_ProbesCamera = camera;
    }
    return *camera;
}

float BoxOverlapVolume(const AABB& a, const AABB& b)
{
    const Vector3f aMin = a.GetMin(), aMax = a.GetMax();
    const Vector3f bMin = b.GetMin(), bMax = b.GetMax();
    float volume = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = std::max(aMin[axis], bMin[axis]);
        const float high = std::min(aMax[axis], bMax[axis]);
        // The strict comparison lets boxes that merely touch continue with a zero-width axis.
        // Their volume of 0 is raised to 0.00001 below, so GetBlendInfo's test for a positive
        // overlap still accepts them.
        if (low > high)
            return -1.0f;
        volume *= high - low;
    }
    return std::max(volume, 0.00001f);
}

bool CompareProbeCandidates(const ProbeCandidate& a, const ProbeCandidate& b,
                            const dynamic_array<AABB>& boxes, const Vector3f& center)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const float difference = a.overlap - b.overlap;
    // It is the squared difference that is compared, so overlaps less than about 0.003 apart count
    // as equal: 8.000 against 8.002 is decided by distance instead.
    if (difference * difference > 0.00001f)
        return a.overlap > b.overlap;
    return SqrMagnitude(boxes[size_t(a.index)].m_Center - center) <
           SqrMagnitude(boxes[size_t(b.index)].m_Center - center);
}

// Returns the share of slot 0; slot 1 gets the rest. The first probe is weighted by how much of
// the renderer it covers when it is more important or lies inside the other box.
float ComputeBlendWeight(int importance0, const AABB& box0, float overlap0, int importance1,
                         const AABB& box1, float overlap1, const AABB& rendererBox, int usage)
{
    // The floor avoids dividing by zero for a flat renderer box. It equals the floor of
    // BoxOverlapVolume, so a zero-volume box touching a probe gives a ratio of 1.
    const float volume = std::max(0.00001f, Volume(rendererBox));
    if (overlap1 > 0.0f)
    {
        // With a renderer volume of 8 and an overlap of 6, the more important first probe gets
        // 0.75 and the other fills in 0.25.
        if (importance0 > importance1)
            return overlap0 / volume;
        if (importance1 > importance0)
            return 1.0f - overlap1 / volume;
        // The enclosed probe wins wherever it reaches, with the larger one as its surroundings.
        // Identical boxes pass this first test, so the first probe is then favoured.
        if (BoxInside(box0, box1))
            return overlap0 / volume;
        if (BoxInside(box1, box0))
            return 1.0f - overlap1 / volume;
        // Neither importance nor nesting decides, so the overlaps are compared with each other: 6
        // and 2 give 0.75.
        return overlap0 / (overlap0 + overlap1);
    }
    // There is no second probe, so slot 1 holds the default reflection: covering 2 of a volume of
    // 8 gives the probe 0.25 and the sky 0.75.
    if (usage == 2)
        return std::clamp(overlap0 / volume, 0.0f, 1.0f);
    return 1.0f;
}

// Picks candidates, copies up to two into the slots, sets the weight, then enlarges projection
// boxes. An anchor can name the probe outright, supply terrain bounds, or just move the box used
// for the search.
void ReflectionProbes::GetBlendInfo(const AABB& rendererBox, Transform* anchor, int usage,
                                    ReflectionBlendData& output) const
{
    AABB box = rendererBox;
    dynamic_array<ProbeCandidate> candidates(kMemTempAlloc);
    candidates.reserve(m_BoxEntries.size());

    if (GameObject* object = anchor != nullptr ? anchor->GetGameObjectPtr() : nullptr)
    {
        const auto* probe = static_cast<const ReflectionProbe*>(
            object->QueryComponentExactClass(ClassID(ReflectionProbe)));
        Object* terrain = object->QueryComponentExactClass(ClassID(Terrain));
        ITerrainManager* terrains = GetITerrainManager();
        // The index must be valid in the current entries; an anchor probe that has none yet is
        // passed over and the later cases apply.
        if (probe != nullptr && probe->m_Type == kReflectionProbeCube &&
            probe->GetEntryIndex() != -1 && size_t(probe->GetEntryIndex()) < m_BoxEntries.size())
        {
            // The overlap of 1 is only a filler, since usage 3 sets a fixed weight without reading
            // it.
            candidates.push_back({int(probe->GetEntryIndex()), 1.0f, probe->m_Importance});
            usage = 3;
        }
        else if (terrain != nullptr && terrains != nullptr)
            box = terrains->GetTerrainBoundsForProbes(*terrain);
        else
            box.m_Center = anchor->GetPosition();
    }

    if (candidates.empty())
    {
        for (size_t i = 0; i < m_BoxEntries.size(); ++i)
        {
            const float overlap = BoxOverlapVolume(box, m_BoxEntries[i]);
            if (overlap > 0.0f)
                candidates.push_back({int(i), overlap, m_CubeEntries[i].importance});
        }
        std::sort(candidates.begin(), candidates.end(),
                  [&](const ProbeCandidate& a, const ProbeCandidate& b)
                  { return CompareProbeCandidates(a, b, m_BoxEntries, box.m_Center); });
        if (candidates.empty())
        {
            output = m_DefaultData;
            // The stored default has weight 0; here slot 0 is given full weight. Both slots hold
            // the same data.
            output.blendWeight = 1.0f;
            return;
        }
    }

    for (int k = 0; k < 2; ++k)
    {
        ReflectionSlot& slot = output.slots[k];
        if (size_t(k) >= candidates.size())
        {
            // With one candidate the default reflection fills slot 1, which is what usage 2 fades
            // into.
            slot = m_DefaultData.slots[k];
            continue;
        }
        const size_t index = size_t(candidates[size_t(k)].index);
        const CubeProbeEntry& entry = m_CubeEntries[index];
        slot.boxCenter = m_BoxEntries[index].m_Center;
        slot.boxExtents = m_BoxEntries[index].m_Extent;
        slot.textureID = entry.textureID;
        slot.decodeValues = entry.decodeValues;
        slot.position = entry.position;
        slot.boxProjection = entry.boxProjection;
    }

    if (usage == 3)
        output.blendWeight = 1.0f;
    else
    {
        const ProbeCandidate& first = candidates[0];
        const bool two = candidates.size() > 1;
        // A missing second candidate has overlap 0, which sends ComputeBlendWeight to its
        // single-probe cases; the empty box is then never looked at.
        const ProbeCandidate second = two ? candidates[1] : ProbeCandidate{-1, 0.0f, -1};
        const AABB none(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        output.blendWeight = ComputeBlendWeight(
            first.importance, m_BoxEntries[size_t(first.index)], first.overlap, second.importance,
            two ? m_BoxEntries[size_t(second.index)] : none, second.overlap, box, usage);
    }

    for (ReflectionSlot& slot : output.slots)
    {
        // Default slots have projection 0 and infinite extents, which Enclose could not handle, so
        // they must be skipped here.
        if (!(slot.boxProjection > 0.0f))
            continue;
        // The box is enlarged to contain the searched bounds, keeping the renderer's surface
        // within the projection volume. On one axis, a probe box from 0 to 4 and bounds from 3 to
        // 5 give 0 to 5, centre and extent 2.5. Only the output changes, not the shared entry.
        AABB grown(slot.boxCenter, slot.boxExtents);
        Enclose(grown, box.GetMin());
        Enclose(grown, box.GetMax());
        slot.boxCenter = grown.m_Center;
        slot.boxExtents = grown.m_Extent;
    }
}

// Returns a reference to live data: a rebuild changes its contents and Destroy ends its life, so
// copy it if it must last.
const ReflectionBlendData& ReflectionProbes::GetDefaultReflectionData()
{
    return s_Manager != nullptr ? s_Manager->m_DefaultData : StaticDefaultData();
}

void ReflectionProbes::GetBlendInfoForRenderer(const BaseRenderer& renderer,
                                               ReflectionBlendData& output)
{
    const int usage = renderer.GetReflectionProbeUsage();
    if (usage < 1 || s_Manager == nullptr)
    {
        const ReflectionBlendData& data = GetDefaultReflectionData();
        output.slots[0] = data.slots[0];
        output.slots[1] = data.slots[1];
        output.blendWeight = data.blendWeight;
        return;
    }
    Transform* anchor = renderer.GetProbeAnchor();
    s_Manager->GetBlendInfo(renderer.GetTransformInfo().worldAABB, anchor, usage, output);
}
