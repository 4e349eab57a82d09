/*
 * Takes a camera's cull from request to visible nodes, active lights and per-object light lists.
 * Camera::Cull and Camera::StandaloneCull build a request for CustomCull, which sends the pre-cull
 * event, has PrepareCullingParameters gather sources and parameters, then has ScheduleCulling
 * start the jobs and wait for the node results. Everything travels in one CullResults, which holds
 * raw pointers into scene, camera and terrain data, so those arrays must not move while its jobs
 * run. On the main thread its arrays and shadow record come from a small kept store and go back
 * there on destruction.
 */
#include "Runtime/Camera/CameraCulling.h"

#include <cmath>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/IUmbra.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ObjectLightLists.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ITerrainManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

// The camera's private state that culling sets.
struct CameraCullingAccess
{
    static void SetCulling(Camera& camera, bool culling) { camera.m_IsCulling = culling; }
    static Object* GetReplacementShader(const Camera& camera) { return camera.m_ReplacementShader; }
    static int GetReplacementTag(const Camera& camera) { return camera.m_ReplacementTag; }
};

namespace
{
// The arrays every cull fills, emptied, with their storage.
struct KeptCullArrays
{
    dynamic_array<VisibleNode> visibleNodes{kMemCulling};
    dynamic_array<BaseRenderer*> renderersToNotify{kMemCulling};
    dynamic_array<LightPair> lightPairs{kMemCulling};
    dynamic_array<int> lightOffsets{kMemCulling};
    dynamic_array<const uint8_t*> lodMasks{kMemCulling};
    dynamic_array<const float*> lodFades{kMemCulling};
    dynamic_array<int> visibleIndices{kMemCulling};
};

// Storage handed from one cull of the main thread to the next, so that a
// frame does not grow its culling arrays from empty: a few sets of arrays
// (culls nest when a camera renders during another's), the shadow cull
// records and the LOD selection's manager list.
struct KeptCullStorage
{
    // Bounds what is kept, not how deep culls may nest: a cull that finds no kept set starts with
    // empty arrays, and a set that finds all four slots taken is freed with its results.
    static constexpr int kCapacity = 4;
    KeptCullArrays arrays[kCapacity];
    int arrayCount = 0;
    ShadowCullData* shadowCullData[kCapacity] = {};
    int shadowCullDataCount = 0;
    dynamic_array<LODGroupManager*> lodManagers{kMemCulling};

    // Deletes just the first shadowCullDataCount records. Slots past the count may still hold
    // pointers to records that were handed out, and those belong to their CullResults.
    ~KeptCullStorage()
    {
        for (int i = 0; i < shadowCullDataCount; ++i)
            TAVIX_DELETE(shadowCullData[i], kMemCulling);
    }
};

StaticObjectHolder<KeptCullStorage> s_KeptCullStorage("KeptCullStorage", "Camera", kMemCulling,
                                                      kStaticCreateInInitializePass);

// Null on other threads, which is why the store needs no lock, and null while the holder has no
// object. Callers must handle null by allocating or freeing for themselves.
KeptCullStorage* KeptCullStorageOfThisThread()
{
    return CurrentThreadIsMainThread() ? s_KeptCullStorage.GetIfCreated() : nullptr;
}

ShadowCullData* NewShadowCullData()
{
    KeptCullStorage* kept = KeptCullStorageOfThisThread();
    if (kept == nullptr || kept->shadowCullDataCount == 0)
        return TAVIX_NEW(ShadowCullData, kMemCulling)();
    // The count drops first, so the last kept record is popped: with a count of 2, slot 1 is taken
    // and the count becomes 1. The assignment then resets every field, since the record still
    // holds the values of an earlier camera.
    ShadowCullData* data = kept->shadowCullData[--kept->shadowCullDataCount];
    *data = ShadowCullData();
    return data;
}

void DeleteShadowCullData(ShadowCullData* data)
{
    KeptCullStorage* kept = KeptCullStorageOfThisThread();
    // A null record must not take a slot, because NewShadowCullData writes through whatever it
    // pops.
    if (data != nullptr && kept != nullptr &&
        kept->shadowCullDataCount < KeptCullStorage::kCapacity)
        kept->shadowCullData[kept->shadowCullDataCount++] = data;
    else
        TAVIX_DELETE(data, kMemCulling);
}
}  // namespace

// The one-frame renderer sources as node lists.
struct CullingScratch
{
    // Trades the results' arrays for the kept ones.
    static void SwapArrays(CullResults& results, KeptCullArrays& kept)
    {
        // An array added to KeptCullArrays must be swapped here and cleared in KeepArrays;
        // otherwise its storage is not reused, or old entries turn up in the next cull.
        results.visibleNodes.swap(kept.visibleNodes);
        results.renderersToNotify.swap(kept.renderersToNotify);
        results.lightPairs.swap(kept.lightPairs);
        results.lightOffsets.swap(kept.lightOffsets);
        results.lodMasks.swap(kept.lodMasks);
        results.lodFades.swap(kept.lodFades);
        results.m_VisibleIndices.swap(kept.visibleIndices);
    }

    static void TakeKeptArrays(CullResults& results)
    {
        // The popped slot is left with the empty arrays of the new results, so no storage is owned
        // twice.
        KeptCullStorage* kept = KeptCullStorageOfThisThread();
        if (kept != nullptr && kept->arrayCount > 0)
            SwapArrays(results, kept->arrays[--kept->arrayCount]);
    }

    static void KeepArrays(CullResults& results)
    {
        KeptCullStorage* kept = KeptCullStorageOfThisThread();
        if (kept == nullptr || kept->arrayCount == KeptCullStorage::kCapacity)
            return;
        // The swap comes before the clears, so it is the used arrays, now in the slot, that are
        // emptied for the next cull.
        KeptCullArrays& arrays = kept->arrays[kept->arrayCount++];
        SwapArrays(results, arrays);
        arrays.visibleNodes.clear();
        arrays.renderersToNotify.clear();
        arrays.lightPairs.clear();
        arrays.lightOffsets.clear();
        arrays.lodMasks.clear();
        arrays.lodFades.clear();
        arrays.visibleIndices.clear();
    }

    static void SetIntermediateSource(CullResults& results, int source,
                                      const IntermediateRendererList& list)
    {
        // Takes raw pointers and a count from the list as it stands now. Entries added later are
        // not culled, and growth of the list could leave these pointers dangling.
        results.sources[source] = {list.GetEntries().data(), list.GetBoundsArray().data(),
                                   int(list.size())};
    }

    static void SetTreeSource(CullResults& results)
    {
        // The tree nodes are gathered into arrays of the results themselves, so the source's
        // pointers last as long as the results. Without a terrain manager both stay empty and the
        // source has a count of 0.
        results.m_TreeNodes.clear();
        results.m_TreeBounds.clear();
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->CollectTreeRenderers(results.m_TreeNodes, results.m_TreeBounds);
        results.sources[kCullTerrainTrees] = {results.m_TreeNodes.data(),
                                              results.m_TreeBounds.data(),
                                              int(results.m_TreeNodes.size())};
    }

    static int* AllocateOutputs(CullResults& results)
    {
        // One slot per node of every source is enough, as a source cannot have more survivors than
        // nodes. All sources must be set before this runs, since their counts decide the size.
        int total = 0;
        for (const CullingNodeList& list : results.sources)
            total += list.count;
        results.m_VisibleIndices.resize_uninitialized(size_t(total));
        return results.m_VisibleIndices.data();
    }
};

namespace
{
constexpr float kFullLayerDistance = 0.0f;

// Appends a visible node per survivor of each source, in source order, and
// collects the renderers that want "OnWillRenderObject".
void CombineVisibleNodes(void* userData)
{
    CullResults& results = *static_cast<CullResults*>(userData);
    for (int k = 0; k < kCullingSourceCount; ++k)
    {
        // The output holds indices into its own source's nodes: survivors {2, 5} append nodes[2]
        // and nodes[5]. This runs as a job after node culling, when the counts are final.
        const CullingNodeList& list = results.sources[k];
        const CullingOutput& output = results.outputs[k];
        results.visibleNodes.reserve(results.visibleNodes.size() + size_t(output.visibleCount));
        for (int i = 0; i < output.visibleCount; ++i)
        {
            const SceneNode& node = list.nodes[output.visible[i]];
            if ((node.cullingFlags & kSceneNodeNeedsWillRenderObject) != 0)
                results.renderersToNotify.push_back(node.renderer);
            // The transform info is copied in on the main thread once the
            // cull is done.
            VisibleNode& visible = results.visibleNodes.emplace_back_uninitialized();
            // The new element is uninitialized, so each field must be written here or, like
            // transformInfo, in ScheduleCulling before anyone reads it. A field added to
            // VisibleNode needs the same care.
            visible.renderer = node.renderer;
            visible.lodFade = CalculateNodeLODFade(results, node);
            visible.litByOffscreenLights = 0;
        }
    }
}

// Each LOD manager's selection for the camera, by manager ID.
void SelectLODLevels(Camera& camera, CullResults& results)
{
    // Used when there is no kept storage; otherwise the kept list is cleared and refilled, which
    // saves an allocation per cull.
    dynamic_array<LODGroupManager*> ownManagers(kMemCulling);
    KeptCullStorage* kept = KeptCullStorageOfThisThread();
    dynamic_array<LODGroupManager*>& managers = kept != nullptr ? kept->lodManagers : ownManagers;
    managers.clear();
    CalculateLODMasksForCamera(camera, managers, 0);
    const TimeManager* time =
        static_cast<const TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const double now = time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
    // Both arrays get one entry per manager ID, null at first, so an ID without a manager reads as
    // null rather than as an old pointer.
    results.lodMasks.resize_initialized(managers.size(), nullptr);
    results.lodFades.resize_initialized(managers.size(), nullptr);
    for (size_t id = 0; id < managers.size(); ++id)
    {
        LODGroupManager* manager = managers[id];
        if (manager == nullptr)
            continue;
        const LODSelection selection =
            manager->UpdateForCamera(results.parameters, camera, deltaTime, now);
        manager->RemoveStaleCameraData(now);
        results.lodMasks[id] = selection.masks;
        results.lodFades[id] = selection.fades;
    }
    // Set after the loop and the resizes: the parameters point straight at the array's storage, so
    // lodMasks must not be resized while the node jobs read it.
    results.parameters.lodSelectedMasks = results.lodMasks.data();
}

void CullCameraLightsStep(Camera& camera, CullResults& results)
{
    const CameraCullingParameters& p = results.parameters;
    LightCullCamera view;
    view.planes = p.cullingPlanes;
    view.planeCount = p.cullingPlaneCount;
    view.simdPlanes = p.simdPlanes;
    view.simdPlaneLanes = p.simdPlaneCount;
    view.position = p.position;
    // The camera looks down its -Z axis.
    const Matrix4x4f& toCamera = camera.GetWorldToCameraMatrix();
    // Row 2 of the world-to-camera matrix is the camera's +Z axis in world space, hence the minus.
    // With an identity matrix the result is (0, 0, -1).
    view.forward = -Vector3f(toCamera.Get(2, 0), toCamera.Get(2, 1), toCamera.Get(2, 2));
    view.nearPlane = camera.GetNear();
    view.farPlane = camera.GetFar();
    view.worldToClip = p.worldToClip;
    view.cullingMask = p.cullingMask;
    float farPlane = 0.0f;
    camera.GetShadowDistance(view.shadowDistance, farPlane);
    // Shadows that end before the near plane could not be seen. With a near plane of 0.3, a shadow
    // distance of 40 turns them on, while 0.2 or 0 turns them off.
    view.cameraShadows = view.shadowDistance > view.nearPlane;
    view.shadowRegion = results.shadowCullData;
    // With occlusion the job waits for the camera's query, whose combine may
    // still turn occlusion off.
    view.occlusion = &results.occlusion;
    view.umbraTome = p.umbraTome;
    view.gateStates = p.gateStates;
    CullCameraLights(view, results.activeLights, results.occlusionFence);
}

void SendWillRenderObject(CullResults& results)
{
    if (results.renderersToNotify.empty())
        return;
    RendererScene& scene = GetRendererScene();
    // The handlers run arbitrary game code while the cull still holds pointers into the scene's
    // node arrays and to its renderers, so adding and removing is blocked for the loop and pending
    // removals are applied after it.
    scene.SetPreventAddRemove(true);
    for (BaseRenderer* renderer : results.renderersToNotify)
        if (GameObject* gameObject = renderer->GetOwnerGameObject())
        {
            MessageData data;
            gameObject->SendMessage(kOnWillRenderObject, data);
        }
    scene.SetPreventAddRemove(false);
    scene.ApplyPendingRemovals();
}
}  // namespace

float CalculateNodeLODFade(const CullResults& results, const SceneNode& node)
{
    // The fade is 0 for a node in no LOD level, for a data set past the end and for an ID without
    // a manager. Checking the size of lodFades covers lodMasks too, because SelectLODLevels sizes
    // and fills them together.
    const uint32_t levels = GetLODLevelMask(node);
    const size_t dataSet = size_t(GetLODDataSet(node));
    if (levels == 0 || results.lodFades.size() <= dataSet || results.lodFades[dataSet] == nullptr)
        return 0.0f;
    return CalculateLODFade(GetLODGroup(node), levels, results.lodMasks[dataSet],
                            results.lodFades[dataSet]);
}

void UpdateSimdCullingPlanes(CullingParameters& parameters)
{
    // Reads both the planes and their count, so it must be called again after either changes;
    // otherwise the transposed copy no longer matches the planes.
    parameters.simdPlaneCount = TransposePlanesForSIMD(
        parameters.cullingPlanes, parameters.cullingPlaneCount, parameters.simdPlanes);
}

CullResults::CullResults()
{
    for (int k = 0; k < kCullingSourceCount; ++k)
    {
        sources[k] = {nullptr, nullptr, 0};
        outputs[k] = {nullptr, 0};
    }
    CullingScratch::TakeKeptArrays(*this);
}

CullResults::~CullResults()
{
    SyncFences();
    // Waited for separately, as SyncFences leaves combineFence out. The combine job writes
    // visibleNodes and renderersToNotify, which KeepArrays below hands to a later cull.
    SyncJobFence(combineFence);
    ReleaseShadowCasters();
    ReleaseOcclusionQuery();
    DeleteShadowCullData(shadowCullData);
    CullingScratch::KeepArrays(*this);
}

void CullResults::ReleaseOcclusionQuery()
{
    // The query must not be destroyed while its job may still be using it. The reset at the end
    // makes a second call harmless, so both PrepareCullingParameters and the destructor can call
    // this.
    SyncJobFence(occlusionFence);
    if (occlusion.query != nullptr)
        if (IUmbra* umbra = GetIUmbra())
            umbra->DestroyVisibility(occlusion.query, false, kMemCulling);
    occlusion = {false, nullptr};
}

void CullResults::ReleaseShadowCasters()
{
    for (ShadowCasterCulling& record : shadowCasters)
    {
        // Both waits come before the frees, since the caster jobs write to the indices and read
        // the occlusion data.
        SyncJobFence(record.fence);
        SyncJobFence(record.occlusionFence);
        if (record.occlusionData != nullptr)
            if (IUmbra* umbra = GetIUmbra())
                umbra->DestroyShadowCullingData(record.occlusionData);
        TAVIX_FREE(kMemCulling, record.indices);
        // The light's shadowData points at this record, so it is cleared before the records go.
        // The cast turns a negative index into a huge one, which the same comparison rejects.
        if (size_t(record.activeLightIndex) < activeLights.lights.size())
            activeLights.lights[size_t(record.activeLightIndex)].shadowData = nullptr;
    }
    shadowCasters.clear();
}

void CullResults::SyncFences()
{
    SyncJobFence(occlusionFence);
    SyncJobFence(nodeCullingFence);
    SyncJobFence(renderNodeFence);
    SyncJobFence(shadowCullingFence);
    SyncJobFence(shadowReceiversFence);
    for (ShadowCasterCulling& record : shadowCasters)
    {
        SyncJobFence(record.occlusionFence);
        SyncJobFence(record.fence);
    }
}

void PrepareCullingParameters(Camera& camera, const CameraCullingRequest& request,
                              int renderingPath, CullResults& results)
{
    RendererScene& scene = GetRendererScene();
    // Any earlier query writes into the static output, which is about to be laid out anew, so it
    // has to finish and go first.
    results.ReleaseOcclusionQuery();

    // Static nodes lie directly before the dynamic ones in the same arrays: with 100 static nodes,
    // the static source starts 100 entries before the first dynamic node.
    const int staticCount = scene.GetStaticNodeCount();
    results.sources[kCullStaticRenderers] = {scene.GetDynamicNodes() - staticCount,
                                             scene.GetDynamicBounds() - staticCount, staticCount};
    results.sources[kCullDynamicRenderers] = {scene.GetDynamicNodes(), scene.GetDynamicBounds(),
                                              scene.GetDynamicNodeCount()};
    CullingScratch::SetIntermediateSource(results, kCullSceneIntermediateRenderers,
                                          scene.GetIntermediateRenderers());
    // The terrains add their patches and details to the camera's own list.
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->CullAllTerrains(camera.GetCullingMask());
    // Must follow the terrain call above, because the pointers and count are read now and patches
    // added later would be missed.
    CullingScratch::SetIntermediateSource(results, kCullCameraIntermediateRenderers,
                                          camera.GetIntermediateRenderers());
    // Terrain patches arrive as the camera's one-frame renderers; the trees'
    // renderers are the terrains' own and come as a source of their own.
    CullingScratch::SetTreeSource(results);

    // The outputs share one array, each starting where the previous source's room ends. For counts
    // 100, 40, 0, 10 and 5 it has 155 slots, and the slices start at 0, 100, 140, 140 and 150.
    int* indices = CullingScratch::AllocateOutputs(results);
    for (int k = 0; k < kCullingSourceCount; ++k)
    {
        results.outputs[k] = {indices, 0};
        indices += results.sources[k].count;
    }
    results.activeLights.Clear();

    CameraCullingParameters& p = results.parameters;
    p.orthographic = camera.GetOrthographic();
    p.position = camera.GetPosition();
    p.fieldOfView = camera.GetFieldOfView();
    p.orthographicSize = camera.GetOrthographicSize();
    p.targetPixelHeight = static_cast<int>(camera.GetTargetRect(true).height);
    float base = 0.0f;
    camera.CalculateFrustumPlanes(p.cullingPlanes, base, false, camera.GetFar());
    // The count has to be set before UpdateSimdCullingPlanes, which transposes just that many
    // planes.
    p.cullingPlaneCount = 6;
    UpdateSimdCullingPlanes(p);
    p.cullingMask = camera.GetCullingMask();
    const float* distances = camera.GetLayerCullDistances();
    if (camera.GetLayerCullSpherical())
    {
        // Copied unchanged, zeros included: in spherical mode 0 means no limit.
        for (int layer = 0; layer < Camera::kNumLayers; ++layer)
            p.layerFarDistances[layer] = distances[layer];
        p.layerCullMode = kLayerCullingSpherical;
    }
    else
    {
        // Planar distances count from base, and 0 stands for the camera's far distance. With base
        // 5 and far 1000, a layer distance of 50 gives 55 and a distance of 0 gives 1005.
        for (int layer = 0; layer < Camera::kNumLayers; ++layer)
            p.layerFarDistances[layer] =
                base +
                (distances[layer] != kFullLayerDistance ? distances[layer] : camera.GetFar());
        p.layerCullMode = kLayerCullingPlanar;
    }
    p.worldToClip = camera.GetWorldToClipMatrix();
    p.lodPosition = p.position;
    p.lodSelectedMasks = nullptr;
    p.lightsAndShadows = (request.flags & kCullLightsAndShadows) != 0;
    p.forward = renderingPath == kRenderPathForward;
    p.renderingPath = renderingPath;
    p.lightmapsHoldShadows = false;
    p.umbraTome = nullptr;
    p.gateStates = nullptr;
    IUmbra* umbra = GetIUmbra();
    // Occlusion needs the request's flag, the module and baked scene data. If one is missing, the
    // pointers stay null and useOcclusion stays false from ReleaseOcclusionQuery. The query is
    // given the static output, so the outputs must be laid out before this point.
    if ((request.flags & kCullWithOcclusion) != 0 && umbra != nullptr &&
        scene.GetOcclusionData() != nullptr)
    {
        // The static source is the data's objects: the query lists them into
        // its output.
        p.umbraTome = static_cast<const UmbraTome*>(scene.GetOcclusionData());
        p.gateStates = scene.GetGateStates();
        results.occlusion.query = umbra->CreateVisibility(
            p.umbraTome, results.outputs[kCullStaticRenderers].visible, kMemCulling);
        results.occlusion.useOcclusion = true;
    }
    // Comes last because the LOD managers are passed the finished parameters, and because it
    // replaces the null lodSelectedMasks set above.
    SelectLODLevels(camera, results);
}

void ScheduleCulling(CullResults& results)
{
    CullSceneNodes::ScheduleJobs(results.occlusionFence, results.nodeCullingFence,
                                 results.parameters, results.sources, results.outputs,
                                 results.occlusion);
    // The job keeps the address of results, so the object must stay in place until combineFence is
    // done. It waits for nodeCullingFence, as it reads the survivor counts.
    ScheduleJobDepends(results.combineFence, &CombineVisibleNodes, &results,
                       results.nodeCullingFence);
    // Without shadows the lights are still culled below, but the shadow record is left unprepared
    // apart from its camera. When lightsAndShadows is set, the caller must have supplied
    // shadowCullData with its camera, as CustomCull does.
    const bool shadows = results.parameters.lightsAndShadows && CameraShadowsAvailable(true);
    if (shadows)
    {
        Camera& camera = *results.shadowCullData->camera;
        PrepareShadowCullData(camera, camera.GetPosition(), results.replacementShader,
                              results.replacementTag, results.parameters, *results.shadowCullData);
        results.shadowCullData->cullResults = &results;
    }
    if (results.parameters.lightsAndShadows)
        CullCameraLightsStep(*results.shadowCullData->camera, results);
    // Follows the light cull because it needs the number of active lights.
    if (shadows)
        ScheduleShadowCasterCullingWithOcclusion(int(results.activeLights.lights.size()),
                                                 results.parameters, results);
    // The didCull callbacks receive the node survivors, so node culling must be done. The combine
    // job may still be running, so visibleNodes is not ready for them.
    SyncJobFence(results.nodeCullingFence);
    GetGlobalCallbacks().didCull.Invoke(results, results.parameters);
    // The notification list is filled by the combine job, so it is complete only after this wait.
    SyncJobFence(results.combineFence);
    SendWillRenderObject(results);
    // Runs after the "OnWillRenderObject" handlers, since they may move objects; transforms copied
    // earlier could be out of date.
    for (VisibleNode& node : results.visibleNodes)
    {
        node.renderer->RefreshTransformInfo();
        node.transformInfo = node.renderer->GetTransformInfo();
    }
    PrepareObjectLightLists(results.renderNodeFence, results.parameters.renderingPath,
                            results.visibleNodes, results.activeLights, results.lightPairs,
                            results.lightOffsets);
}

// Constant-initialized, so the table exists before any dynamic initializer runs and can be filled
// at any point of start-up.
constinit CallTable<CameraScriptingCalls> g_CameraScriptingCalls{"CameraScriptingCalls"};

void SendCameraEvent(Camera& camera, const MessageIdentifier& message, const char* scriptEvent)
{
    MessageData data;
    camera.SendMessage(message, data);
    if (auto fireScriptEvent = g_CameraScriptingCalls->fireScriptEvent)
        fireScriptEvent(camera, scriptEvent);
}

void CustomCull(Camera& camera, const CameraCullingRequest& request, CullResults& results)
{
    TAVIX_FAIL_IF_OBJECT(camera.IsCurrentlyCulling(),
                         "Recursive culling with the same camera is not possible.",
                         camera.GetInstanceID());
    if (!camera.IsValidToRender())
        return;

    SendCameraEvent(camera, kOnPreCull, "FireOnPreCull");

    // Tested after the pre-cull event, so a handler that disables the camera stops this cull. The
    // results then keep culled at false.
    const bool active = camera.GetGameObjectPtr() != nullptr && camera.GetGameObject().IsActive();
    if (!(active && camera.GetEnabled()) && (request.flags & kCullEvenWhenDisabled) == 0)
        return;

    // Set after the early returns, which therefore need not clear it. A return added between here
    // and the end must clear it, or later culls of this camera would be refused as recursive.
    CameraCullingAccess::SetCulling(camera, true);
    // Brings the bounds up to date before PrepareCullingParameters takes pointers to the bounds
    // arrays.
    GetRendererScene().UpdateDirtyBounds();
    int renderingPath = camera.GetRenderingPath();
    if (renderingPath == kRenderPathUsePlayerSettings)
        renderingPath = kRenderPathForward;
    PrepareCullingParameters(camera, request, renderingPath, results);

    // Shader and tag are taken as a pair: a request without a shader uses the camera's own for
    // both, and its tag is ignored.
    if (request.replacementShader != nullptr)
    {
        results.replacementShader = request.replacementShader;
        results.replacementTag = request.replacementTag;
    }
    else
    {
        results.replacementShader = CameraCullingAccess::GetReplacementShader(camera);
        results.replacementTag = CameraCullingAccess::GetReplacementTag(camera);
    }
    if ((request.flags & kCullLightsAndShadows) != 0)
    {
        // ScheduleCulling reads the camera from this record, so it must exist first. The results
        // own it, and their destructor gives it back.
        results.shadowCullData = NewShadowCullData();
        results.shadowCullData->camera = &camera;
    }
    ScheduleCulling(results);
    results.culled = true;
    CameraCullingAccess::SetCulling(camera, false);
}

void Camera::Cull(CullResults& results)
{
    // The null shader makes CustomCull fall back to the camera's replacement shader. Without
    // kCullEvenWhenDisabled, a disabled camera or inactive game object gets no further than the
    // pre-cull event.
    CameraCullingRequest request{this, nullptr, -1, kCullLightsAndShadows, {nullptr, nullptr}};
    if (m_OcclusionCulling)
        request.flags |= kCullWithOcclusion;
    CustomCull(*this, request, results);
}

void Camera::StandaloneCull(Object* replacementShader, int replacementTag, CullResults& results)
{
    // Differs from Cull in that the caller picks the replacement shader and a disabled camera is
    // culled too. The flags are 4 | 1 = 5, or 7 with occlusion.
    CameraCullingRequest request{this,
                                 replacementShader,
                                 replacementTag,
                                 kCullLightsAndShadows | kCullEvenWhenDisabled,
                                 {nullptr, nullptr}};
    if (m_OcclusionCulling)
        request.flags |= kCullWithOcclusion;
    CustomCull(*this, request, results);
}
