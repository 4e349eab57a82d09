/*
 * Draws the visible nodes of one camera from culling results to finished lists. Every node is
 * split into render nodes by material slot, and the queue puts each into the opaque or the
 * transparent list. The opaque list goes through the chosen rendering path, followed by the skybox
 * and the image filters, and the transparent list comes last. On the two deferred paths, objects
 * the path leaves over are drawn forward right after it. The depth textures that such a path hands
 * back are passed on, so that later steps can add their objects to them.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GrabPass.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The last material met, with its shader and queue: renderers that share a
// material (as sprites of one atlas do) look it up and resolve it once per
// loop. Nothing is destroyed while the nodes are added.
struct ResolvedMaterial
{
    // The ID of the reference last asked for, not of the material it led to: a missing material is
    // remembered under its own reference while material points to the shared internal one.
    int instanceID = 0;
    Material* material = nullptr;
    Shader* shader = nullptr;
    int queue = 0;

    Material* Find(PPtr<Material> reference)
    {
        // The null test is needed because instanceID starts at 0, the ID of an empty reference;
        // without it the first empty slot would return null instead of the internal material.
        if (reference.GetInstanceID() == instanceID && material != nullptr)
            return material;
        Material* found = reference;
        if (found == nullptr)
            found = Material::GetSharedInternalMaterial();
        Resolve(*found);
        instanceID = reference.GetInstanceID();
        return found;
    }

    void Resolve(Material& other)
    {
        // Different references can end at the same material, for example two missing ones, and
        // then the shader and queue already held are still right.
        if (material == &other)
            return;
        material = &other;
        shader = other.GetShader();
        queue = other.GetActualRenderQueue();
    }
};

// Splits one visible node into render nodes, one per material slot.
void AddRenderNodes(RenderLoop& loop, const VisibleNode& visible, Shader* replacement,
                    int replacementTag, ResolvedMaterial& resolved)
{
    BaseRenderer& renderer = *visible.renderer;
    // Renderers with this cast shadows value add no render nodes, so neither list draws them.
    if (renderer.GetCastShadows() == 3)
        return;
    const Vector3f center = visible.transformInfo.worldAABB.m_Center;
    // The third row of the view matrix applied to the bounds center gives the view space z, which
    // is negative in front of the camera: about -10 for a center 10 units ahead, stored below as
    // depth 10.
    const float viewZ = loop.viewMatrix.Get(2, 0) * center.x +
                        loop.viewMatrix.Get(2, 1) * center.y +
                        loop.viewMatrix.Get(2, 2) * center.z + loop.viewMatrix.Get(2, 3);
    // Both forms grow as the object comes nearer, which the sort orders rely on. By distance, a
    // center 10 units away gives -100 and one 3 units away gives -9. A positive sorting bias
    // lowers the key, so the object sorts as if it were farther away.
    const float distanceKey =
        (loop.sortByViewDepth ? viewZ : -SqrMagnitude(center - loop.cameraPosition)) -
        renderer.GetSortingBias();
    const bool mirrored = (visible.transformInfo.transformType & 4) != 0;

    const int count = renderer.GetMaterialCount();
    for (int i = 0; i < count; ++i)
    {
        Material* material = resolved.Find(renderer.GetMaterialID(i));
        Shader* shader = resolved.shader;
        int subShader = -1;
        int queue;
        if (replacement != nullptr)
        {
            // With -1 the lookup that follows falls back to the tag of the object's own shader.
            const int value = replacementTag >= 0 ? material->GetTagID(replacementTag, true) : -1;
            subShader = GetReplacementSubShaderIndex(shader, replacement, replacementTag, value);
            // A slot that finds no matching sub-shader in the replacement is not drawn at all.
            if (subShader < 0)
                continue;
            const Shadron::RuntimeShader* runtime = replacement->GetRuntimeShader();
            // The material's own queue wins, then the queue of the chosen replacement sub-shader;
            // 2000 is used when the replacement has no runtime shader.
            queue = material->GetCustomRenderQueue() >= 0 ? material->GetCustomRenderQueue()
                    : runtime != nullptr                  ? runtime->GetSubShaderSetting(subShader)
                                                          : 2000;
            shader = replacement;
        }
        else
            queue = resolved.queue;

        RenderNodeData& node =
            PushBackRenderNode(queue <= kRenderQueueOpaqueLast ? loop.opaque : loop.transparent);
        node.material = material;
        node.queue = int16_t(queue);
        node.subset = uint16_t(renderer.GetSubsetIndex(i));
        // The mirror flag shares a word with the sub-shader index, so the index is masked to its
        // bits. Without a replacement subShader is still -1 and the "no sub-shader" value is
        // stored.
        node.subShaderAndMirror = uint16_t(
            (subShader < 0 ? kRenderNodeNoSubShader : (subShader & kRenderNodeNoSubShader)) |
            (mirrored ? kRenderNodeMirrored : 0));
        node.materialIndex = uint16_t(i);
        // Index 0 fills the low half and index 1 the high half: 3 and 0xFFFF give 0xFFFF0003.
        node.lightmapIndices =
            uint32_t(renderer.GetLightmapIndex(0)) | (uint32_t(renderer.GetLightmapIndex(1)) << 16);
        node.batchMeshID = renderer.GetBatchMeshID();
        node.distanceKey = distanceKey;
        node.depth = -viewZ;
        // Points into the culling results, so their node array must not move or be freed while the
        // lists are in use.
        node.node = &visible;
        node.shader = shader;
        node.customOrder = int16_t(renderer.GetCustomSortOrder());
        node.sortingKey = renderer.GetSortingKey();
    }
}
// The deferred loops' objects without the path's sub-shader, drawn forward
// (without fog on the deferred shading path) and added to the depth textures.
void RenderLeftOverForward(int renderingPath, RenderLoop& loop, CullResults& results,
                           RenderNodeList& leftOvers, Object* depthTexture,
                           Object* depthNormalsTexture, bool depthResolved)
{
    if (leftOvers.empty())
        return;
    RenderSettings* settings = GetRenderSettingsPtr();
    // Remembered before fog is switched off, so that the end of the function restores the scene's
    // own setting rather than switching fog on.
    const bool fog = settings != nullptr && settings->m_Fog;
    if (renderingPath == kRenderPathDeferred && settings != nullptr)
        settings->SetFogEnabled(false);
    RenderForwardQueue(loop, leftOvers, true, true, results.activeLights, false);
    RenderForwardObjectsIntoDepthTextures(
        *loop.camera, depthTexture, depthNormalsTexture, leftOvers,
        static_cast<Shader*>(results.replacementShader), results.replacementTag, depthResolved,
        true, true, *loop.globalState);
    if (renderingPath == kRenderPathDeferred && settings != nullptr)
        settings->SetFogEnabled(fog);
}
}  // namespace

// Returns the sub-shader to draw with, or -1 when the object must be skipped. Without a
// replacement it is the object shader's active one, or 0 if there is no shader; a replacement
// without a tag uses its sub-shader 0. Otherwise the tag value decides, taken from the material if
// the caller found one there and else from the object's shader.
int GetReplacementSubShaderIndex(Shader* objectShader, Shader* replacement, int tagName,
                                 int tagValue)
{
    if (replacement == nullptr)
        return objectShader != nullptr ? objectShader->GetActiveSubShaderIndex() : 0;
    if (tagName < 0)
        return 0;
    if (tagValue < 0)
    {
        const Shadron::RuntimeShader* runtime =
            objectShader != nullptr ? objectShader->GetRuntimeShader() : nullptr;
        tagValue = runtime != nullptr ? runtime->GetTag(tagName, true) : -1;
        // An object that has the tag neither in its material nor in its shader cannot be matched.
        if (tagValue < 0)
            return -1;
    }
    return replacement->FindSubShaderWithTagValue(tagName, tagValue);
}

void RenderLoop::ReleaseTempTextures()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    // Taken by reference so that the slots themselves are cleared, even when there is no pool; a
    // second call then finds nothing to release.
    for (Object*& texture : tempTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(static_cast<RenderTexture*>(texture));
        texture = nullptr;
    }
    GrabPass::ReleaseGrabTextures();
}

void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& results,
                  CameraTempTextureMap* tempTextureMap, bool callerFlag)
{
    GfxDevice& device = GetGfxDevice();
    // Set before any list is drawn, because QueueRenderables draws no callbacks for a loop without
    // culling results.
    loop.cullResults = &results;
    loop.shadowCullData = results.shadowCullData;
    loop.tempTextureMap = tempTextureMap;
    const bool wireframe = device.GetWireframe();

    Shader* replacement = static_cast<Shader*>(results.replacementShader);
    loop.Prepare(callerFlag, replacement != nullptr);
    ResolvedMaterial resolved;
    for (const VisibleNode& node : results.visibleNodes)
        AddRenderNodes(loop, node, replacement, results.replacementTag, resolved);

    // The devices write sRGB by their target's format: nothing to switch.
    loop.queueStart = 0;
    // An exclusive end. The transparent range starts at the same value, so callbacks of that queue
    // are drawn once, with the transparent list.
    loop.queueEnd = kRenderQueueTransparentFirst;
    // Outside the two deferred paths these stay null and false, and are passed on that way.
    Object* depthTexture = nullptr;
    Object* depthNormalsTexture = nullptr;
    bool depthResolved = false;
    if (renderingPath == kRenderPathPrePass || renderingPath == kRenderPathDeferred)
    {
        RenderNodeList leftOvers(kMemTempAlloc);
        if (renderingPath == kRenderPathPrePass)
            RenderLightPrePassQueue(loop, loop.opaque, leftOvers, depthTexture, depthNormalsTexture,
                                    results.activeLights, depthResolved);
        else
            RenderDeferredShadingQueue(loop, loop.opaque, leftOvers, depthTexture,
                                       depthNormalsTexture, results.activeLights, depthResolved);
        RenderLeftOverForward(renderingPath, loop, results, leftOvers, depthTexture,
                              depthNormalsTexture, depthResolved);
    }
    else if (renderingPath == kRenderPathVertex)
        RenderVertexLitQueue(loop, loop.opaque, true, results.activeLights, true);
    else
        RenderForwardQueue(loop, loop.opaque, true, false, results.activeLights, true);

    Camera& camera = *loop.camera;
    // Placed between the lists so that transparent objects blend over the sky.
    camera.RenderSkybox();
    camera.RenderImageFilters(camera.GetTargetTexture(), true);

    // The range has to move before the transparent list is drawn, since QueueRenderables reads its
    // start when it is constructed.
    loop.queueStart = kRenderQueueTransparentFirst;
    loop.queueEnd = kRenderQueueEnd;
    // The deferred paths draw their transparent objects forward too; only the vertex path has its
    // own loop for them.
    if (renderingPath == kRenderPathVertex)
        RenderVertexLitQueue(loop, loop.transparent, false, results.activeLights, false);
    else
        RenderForwardQueue(loop, loop.transparent, false, false, results.activeLights, false);
    RenderForwardObjectsIntoDepthTextures(*loop.camera, depthTexture, depthNormalsTexture,
                                          loop.transparent, replacement, results.replacementTag,
                                          depthResolved, false, false, *loop.globalState);

    // These point to data the caller owns, so the loop does not keep them past this call. The
    // temporary textures are not released here; ReleaseTempTextures does that.
    loop.cullResults = nullptr;
    loop.shadowCullData = nullptr;
    loop.tempTextureMap = nullptr;
    device.SetWireframe(wireframe);
}
