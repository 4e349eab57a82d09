// Rendering a light's shadow map: its size, format and texture, the casters
// and their parts, the directional cascades (close or stable fit, snapped to
// whole texels), the spot light's view and the point light's six faces, and
// the caster draw loop.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/ObjectDrawState.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/RenderLoops/ShadowMaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
FastPropertyName s_ShadowProjectionParams;
[[maybe_unused]] const bool s_ShadowMapNamesQueued =
    (FastPropertyName::Init(&s_ShadowProjectionParams, "_ShadowProjectionParams"), true);

// BeginShadowTarget clears colour and depth straight after binding, so the texture's earlier
// contents need not be loaded.
constexpr uint32_t kShadowTargetFlags =
    RenderTexture::kFlagDontLoadColor | RenderTexture::kFlagDontLoadDepth;
constexpr size_t kStackDrawItemBytes = 2000;

// Rows of each cube face's view rotation.
const float kCubeFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// A box is empty in its freshly initialized state or when its minimum exceeds its maximum on at
// least one axis. A box of zero size, with equal corners, is not empty: a single point still
// counts as bounds.
bool IsEmptyBounds(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
           (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf) ||
           box.m_Min.x > box.m_Max.x || box.m_Min.y > box.m_Max.y || box.m_Min.z > box.m_Max.z;
}

// Scale 0.5 and offset 0.5 on x, y and z: clip space to texture space.
Matrix4x4f ShadowTextureBias()
{
    Matrix4x4f bias;
    bias.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        // Clip -1 goes to 0, 0 to 0.5 and 1 to 1. The offset sits in the column that multiplies w,
        // so the mapping also holds after the perspective divide of a spot light.
        bias.Get(i, i) = 0.5f;
        bias.Get(i, 3) = 0.5f;
    }
    return bias;
}

// With the translation in the last column, b is applied to a point first and a second. Chains of
// these calls therefore read from right to left.
Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result *= b;
    return result;
}

// A light looks along its own +z while the projections here expect a view that looks along -z. The
// directional path gets the same effect by negating the third column of its light-to-world matrix.
Matrix4x4f FlipZ()
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    return flip;
}

// The rows of a world-to-light rotation are the light's axes in world space: row 0 is right, 1 up
// and 2 forward. The translation column is left out, so the result is a direction.
Vector3f LightAxis(const Light& light, int row)
{
    const Matrix4x4f& toLight = light.GetWorldToLocalMatrix();
    return Vector3f(toLight.Get(row, 0), toLight.Get(row, 1), toLight.Get(row, 2));
}

Quaternionf LightRotation(const Light& light)
{
    if (const GameObject* owner = light.GetGameObjectPtr())
        if (const Transform* transform = owner->GetTransform())
            return transform->GetRotation();
    // Without a transform the rotation comes from the world-to-light matrix. The inverse of a
    // rotation is its transpose, hence the swapped row and column.
    Matrix3x3f rotation;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation.Get(row, column) = light.GetWorldToLocalMatrix().Get(column, row);
    return MatrixToQuaternion(rotation);
}

// OpenGL ES maps depth to -1..1: its depth bias is taken twice as large.
bool DeviceDepthRangeIsSigned()
{
    const int renderer = GetGfxDevice().GetRenderer();
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x;
}

// The map's format; -1 for none.
int SelectShadowMapFormat(int lightType)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (lightType != kLightPoint)
        return caps.supportsNativeShadowMaps ? kRTFormatShadowMap : kRTFormatDepth;
    if (!caps.supportsRenderToCubemap)
        return -1;
    if (caps.isESFamily)
        return caps.supportsRenderTextureFormat[kRTFormatARGB32] ? kRTFormatARGB32 : -1;
    for (const int format : {14, 12, 15})
        if (caps.supportsRenderTextureFormat[format])
            return format;
    return -1;
}

// The texture from the pool, named, filtered and created; null when it cannot be.
RenderTexture* TakeShadowMapTexture(int width, int height, int format, bool cube, int shadowType)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->GetTempBuffer(width, height, kDepthBuffer16, format,
                                                 cube ? TempRenderTexturePool::kFlagCubeMap : 0u,
                                                 TempRenderTexturePool::kReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Filtering applies to the native shadow format alone, where the hardware filters comparison
    // results; averaging raw depths would give a depth that belongs to no surface. The always flag
    // wins over the never flag. With neither set, cascade support or soft shadows (2) turn
    // filtering on.
    const bool filtered =
        format == kRTFormatShadowMap &&
        (caps.alwaysFilterShadows ||
         (!caps.neverFilterShadows && (caps.supportsCascadedShadows || shadowType == 2)));
    texture->GetSettings().m_FilterMode = filtered ? 1 : 0;
    texture->ApplySettings();
    if (!texture->Create())
    {
        pool->ReleaseTempBuffer(texture);
        return nullptr;
    }
    return texture;
}

// Casters refer to their parts by index range, not by pointer, because the part array can move
// while it grows. The records also point to nodes inside the cull results, which must outlive
// these lists.
struct ShadowCasterLists
{
    dynamic_array<ShadowCasterRecord> casters{kMemTempAlloc};
    dynamic_array<ShadowCasterPart> parts{kMemTempAlloc};
    MinMaxAABB visibleCastersBounds;
};

// The light's casters with a shadow-caster pass, part by part; a
// directional light's casters in the camera's view widen the visible bounds.
void CollectShadowCasters(ShadowCullData& cullData, ShadowCasterCulling& record, bool directional,
                          ShadowCasterLists& out)
{
    out.casters.reserve(64);
    out.parts.reserve(64);
    out.visibleCastersBounds.Init();
    // The culling jobs write the outputs read below, so the fence has to be waited for before the
    // callback and the loop.
    SyncJobFence(record.fence);
    CullResults& results = *cullData.cullResults;
    GetGlobalCallbacks().didCull.Invoke(results, record.parameters);
    Shader* replacement = static_cast<Shader*>(cullData.replacementShader);
    for (int k = 0; k < kCullingSourceCount; ++k)
    {
        const CullingNodeList& list = results.sources[k];
        const CullingOutput& output = record.outputs[k];
        for (int i = 0; i < output.visibleCount; ++i)
        {
            const int index = output.visible[i];
            const SceneNode& node = list.nodes[index];
            const AABB& bounds = list.bounds[index];
            // The seen flag can become true for directional lights alone. For the other types the
            // visible bounds stay empty, and RenderShadowMap then puts the full caster bounds in
            // their place.
            const bool seen =
                directional && IntersectAABBFrustum(bounds, cullData.cameraCullPlanes);
            BaseRenderer& renderer = *node.renderer;
            const int partsBegin = int(out.parts.size());
            for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
            {
                Material* material = renderer.GetMaterialID(slot);
                if (material == nullptr)
                    continue;
                Shader* own = material->GetShader();
                // The material's tag value matters just when a replacement shader is matched by
                // tag; -1 stands for no tag otherwise.
                const int tagValue = replacement != nullptr && cullData.replacementTag >= 0
                                         ? material->GetTagID(cullData.replacementTag, true)
                                         : -1;
                const int subShader = GetReplacementSubShaderIndex(
                    own, replacement, cullData.replacementTag, tagValue);
                // A negative index means the material has no counterpart in the replacement
                // shader, so this slot casts nothing. The other slots of the renderer are still
                // tried.
                if (subShader < 0)
                    continue;
                Shader* shader = replacement != nullptr ? replacement : own;
                int passIndex = 0;
                if (shader == nullptr ||
                    shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
                    continue;
                out.parts.push_back(
                    ShadowCasterPart{renderer.GetSubsetIndex(slot), shader, subShader, material});
            }
            // A renderer without a usable part gets no record, so a recorded caster has at least
            // one part and an empty caster list means nothing to draw. With ten parts stored and
            // two of three slots accepted, the range is 10 to 12, end exclusive.
            if (int(out.parts.size()) == partsBegin)
                continue;
            ShadowCasterRecord& caster = out.casters.emplace_back_uninitialized();
            caster = ShadowCasterRecord();
            caster.node = &node;
            caster.bounds = bounds;
            caster.partsBegin = partsBegin;
            caster.partsEnd = int(out.parts.size());
            // Bit 0 is the view that spot lights draw with. Directional and point lights overwrite
            // the mask before they draw.
            caster.cascadeMask = 1;
            caster.lodFade = CalculateNodeLODFade(results, node);
            // Reached just by casters that have parts, so a visible object that casts no shadow
            // does not widen the bounds.
            if (seen)
                out.visibleCastersBounds.Encapsulate(bounds);
        }
    }
}

// Up to four cascades of the shadowed range: count, distances and fractions
// (entries past the last boundary grow by 1 %).
void SetupCascades(ShadowCullData& cullData, const Light& light, bool directional)
{
    const Camera& camera = *cullData.camera;
    const QualitySettings* quality = GetQualitySettingsPtr();
    int count = 1;
    if (directional && !camera.GetOrthographic() && GetGraphicsCaps().supportsCascadedShadows &&
        quality != nullptr)
        count = std::clamp(int(quality->GetCurrent().shadowCascades), 1, 4);
    if (count > 1)
        CalculateCascadeSplits(count, cullData.splitDistances, cullData.splitFractions,
                               camera.GetNear(), cullData.shadowDistance);
    else
    {
        cullData.splitDistances[0] = camera.GetNear();
        cullData.splitDistances[1] = cullData.shadowDistance;
        cullData.splitFractions[0] = 0.0f;
        cullData.splitFractions[1] = 1.0f;
    }
    // With one cascade, near 0.3 and shadow distance 100, the distances become 0.3, 100, 101,
    // 102.01 and 103.0301. The filler keeps the boundaries rising, so the unused ranges are not
    // left with stale values.
    for (int i = count + 1; i < 5; ++i)
    {
        cullData.splitDistances[i] = cullData.splitDistances[i - 1] * 1.01f;
        cullData.splitFractions[i] = cullData.splitFractions[i - 1] * 1.01f;
    }
    cullData.cascadeCount = count;
    // Minus infinity marks a sphere that contains no point. FitDirectionalCascade overwrites the
    // entry of a cascade it completes, and the rest keep the mark.
    for (Vector4f& sphere : cullData.cascadeSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -std::numeric_limits<float>::infinity());
    // The shift runs against the resolution: 3 gives a shift of 0, and 0 gives a shift of 3.
    cullData.resolutionShift = 3 - light.GetActualShadowResolution();
}

void SetShadowProjectionParams(ShaderGlobalState& state, float nearPlane, float farPlane)
{
    state.globalProperties.SetVector(s_ShadowProjectionParams.index,
                                     Vector4f(0.0f, nearPlane, farPlane, 0.0f));
}

// Binds first, clears second and runs the light's commands last, so that what they draw lands in
// the cleared map. Depth starts at 1, the far end, so a texel without a caster puts nothing in
// shadow.
void BeginShadowTarget(RenderTexture& texture, int face, Light& light, ShaderGlobalState& state,
                       bool lightEvent)
{
    RenderTexture::SetActive(&texture, 0, face, kShadowTargetFlags);
    GetGfxDevice().Clear(kGfxClearAll, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    if (lightEvent)
        light.GetCommandBuffers().ExecuteEvent(kLightEventBeforeShadowMap, state);
}

// Holds references to data of the caller's frame, so it must not outlive the call that builds it.
// The tile size is in texels and sets the texel size of a cascade.
struct DirectionalShadowContext
{
    ShadowCullData& cullData;
    const Light& light;
    const MinMaxAABB& castersBounds;
    const MinMaxAABB& visibleCastersBounds;
    int columns;
    int rows;
    int tileWidth;
    int tileHeight;
};

// Step 2: the share of the view range that holds shadows, stretched under
// stable fit so that the cascade spheres reach the shadow distance.
float ShadowedRangeFraction(const ShadowCullData& cullData, bool stableFit,
                            const Matrix4x4f& inverseProjection)
{
    const float nearPlane = cullData.projectionNear;
    const float farPlane = cullData.projectionFar;
    float range = 1.0f;
    if (stableFit)
    {
        // The sum of each row is the inverse projection applied to (1, 1, 1, 1): the far corner of
        // the view at clip x = y = 1, still to be divided by w.
        Vector4f c(inverseProjection.Get(0, 0) + inverseProjection.Get(0, 1) +
                       inverseProjection.Get(0, 2) + inverseProjection.Get(0, 3),
                   inverseProjection.Get(1, 0) + inverseProjection.Get(1, 1) +
                       inverseProjection.Get(1, 2) + inverseProjection.Get(1, 3),
                   inverseProjection.Get(2, 0) + inverseProjection.Get(2, 1) +
                       inverseProjection.Get(2, 2) + inverseProjection.Get(2, 3),
                   inverseProjection.Get(3, 0) + inverseProjection.Get(3, 1) +
                       inverseProjection.Get(3, 2) + inverseProjection.Get(3, 3));
        const Vector3f corner =
            std::fabs(c.w) <= 1e-7f ? Vector3f(0.0f, 0.0f, 0.0f) : Vector3f(c.x, c.y, c.z) / c.w;
        const float s = CalculateShadowSphereOffset(*cullData.camera);
        const float ratio = Magnitude(corner) / farPlane;
        const float d = ratio * ratio;
        // Solves for the depth r whose slice corner lies on a sphere centred at depth s that just
        // reaches depth 1, all as shares of the shadow distance: d * r^2 - 2 * s * r + s^2 = (1 -
        // s)^2. With s = 0.5 and d = 1.5, r is (0.5 + 0.5) / 1.5, about 0.667.
        range = (s + std::sqrt(s * s + (1.0f - s) * (1.0f - s) * d - s * s * d)) / d;
    }
    // Near 0, far 100, shadow distance 60 and a range of 0.667 give 0.4. The result is not
    // clamped: a shadowed range that ends at or before the near plane gives 0 or less, which
    // FitDirectionalCascade takes as no shadows.
    return (cullData.shadowDistance * range - nearPlane) / (farPlane - nearPlane);
}

// Steps 1 to 11 of one cascade of a directional light.
void FitDirectionalCascade(const DirectionalShadowContext& context, int k, bool stableFit,
                           ShadowCascade& cascade, Matrix4x4f& worldToShadow)
{
    ShadowCullData& cullData = context.cullData;
    const Camera& camera = *cullData.camera;
    cascade = ShadowCascade();
    const float nearPlane = cullData.projectionNear;
    const float farPlane = cullData.projectionFar;
    const Matrix4x4f projection = camera.CalculateProjectionMatrix(nearPlane, farPlane);
    Matrix4x4f inverseProjection;
    projection.Invert(inverseProjection);
    const float shadowed = ShadowedRangeFraction(cullData, stableFit, inverseProjection);
    if (shadowed <= 1e-5f)
        return;

    Vector3f corners[8];
    // Under stable fit the corners stay in camera space, so the slice and its sphere do not change
    // when the camera moves or turns. Close fit needs world-space corners, since it intersects
    // them with the caster bounds.
    CalculateFrustumCorners(stableFit ? inverseProjection : cullData.clipToWorld, corners);
    // Split fractions are shares of the shadowed range, not of the whole view. With a shadowed
    // share of 0.4, fractions 0.25 and 0.5 become 0.1 and 0.2, which are distances 10 and 20 for
    // near 0 and far 100.
    const float from = shadowed * cullData.splitFractions[k];
    const float to = shadowed * cullData.splitFractions[k + 1];
    Vector3f slice[8];
    SliceFrustumCorners(corners, from, to, slice);
    cascade.nearDistance = nearPlane + (farPlane - nearPlane) * from;
    cascade.farDistance = nearPlane + (farPlane - nearPlane) * to;

    const Vector3f right = LightAxis(context.light, 0);
    const Vector3f up = LightAxis(context.light, 1);
    const Vector3f forward = LightAxis(context.light, 2);
    dynamic_array<Vector3f> hull(kMemTempAlloc);
    if (!stableFit)
    {
        CalculateFocusedLightHull(slice, forward, context.castersBounds, hull);
        // No hull means no shadow can fall into this slice. The cascade stays invalid but still
        // gets a usable projection.
        if (hull.empty())
        {
            cascade.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
            return;
        }
    }

    // A provisional frame behind the visible casters.
    const MinMaxAABB& visible = context.visibleCastersBounds;
    const Vector3f visibleCenter = (visible.m_Min + visible.m_Max) * 0.5f;
    // The frame's origin lies 1.2 half diagonals from the centre, against the light's direction: 6
    // units for a diagonal of 10. Working relative to it keeps the numbers below small when the
    // scene is far from the world origin.
    const Vector3f frame =
        visibleCenter - forward * (1.2f * Magnitude(visible.m_Max - visible.m_Min) * 0.5f);
    // Depth covers all casters, not just the visible ones, because an object outside the view can
    // still throw its shadow into it.
    MinMaxAABB all = context.castersBounds;
    all.Encapsulate(visible.m_Min);
    all.Encapsulate(visible.m_Max);
    float depthMin = std::numeric_limits<float>::infinity();
    float depthMax = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 8; ++i)
    {
        // The three bits of i choose minimum or maximum per axis, so i = 5 is the corner with
        // maximum x, minimum y and maximum z.
        const Vector3f corner((i & 1) ? all.m_Max.x : all.m_Min.x,
                              (i & 2) ? all.m_Max.y : all.m_Min.y,
                              (i & 4) ? all.m_Max.z : all.m_Min.z);
        const float depth = Dot(forward, corner - frame);
        depthMin = std::min(depthMin, depth);
        depthMax = std::max(depthMax, depth);
    }
    const float halfDepth = (depthMax - depthMin) * 0.5f;
    const float midDepth = (depthMax + depthMin) * 0.5f;

    Vector3f extentMin;
    Vector3f extentMax;
    if (stableFit)
    {
        Vector3f center;
        float radius = 0.0f;
        CalculateFrustumSliceSphere(slice, center, radius);
        // The centre is in camera space, which looks along -z, so its depth is the absolute value
        // of z. The sphere can reach past its slice, hence the limit at the shadow distance.
        cascade.farDistance = std::min(cullData.shadowDistance, std::fabs(center.z) + radius);
        const Vector3f worldCenter = camera.GetCameraToWorldMatrix().MultiplyPoint3(center);
        cascade.sphereCenter = worldCenter;
        cascade.sphereRadius = radius;
        // The depth comes from the casters instead of the sphere. As the radius is added and
        // subtracted equally, the midpoint taken later is midDepth again, just as in the close
        // fit.
        const Vector3f local(Dot(right, worldCenter - frame), Dot(up, worldCenter - frame),
                             midDepth);
        extentMin = local - Vector3f(radius, radius, radius);
        extentMax = local + Vector3f(radius, radius, radius);
    }
    else
    {
        // Starting from inverted infinities lets the first hull point set both ends. The z of both
        // is midDepth, so the midpoint keeps that depth.
        extentMin = Vector3f(std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::infinity(), midDepth);
        extentMax = Vector3f(-std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), midDepth);
        for (const Vector3f& point : hull)
        {
            const float x = Dot(right, point - frame);
            const float y = Dot(up, point - frame);
            extentMin.x = std::min(extentMin.x, x);
            extentMin.y = std::min(extentMin.y, y);
            extentMax.x = std::max(extentMax.x, x);
            extentMax.y = std::max(extentMax.y, y);
        }
    }
    float width = extentMax.x - extentMin.x;
    float height = extentMax.y - extentMin.y;
    if (cullData.cascadeCount > 1)
    {
        // Adds ten texels across, five on each side, so that filtering near a cascade's edge does
        // not reach the neighbouring tile. A width of 100 on a tile of 1000 texels becomes 101.
        // This must precede the texel size, which is taken from the widened extent.
        width += width / float(context.tileWidth) * 10.0f;
        height += height / float(context.tileHeight) * 10.0f;
    }
    cascade.texelSizeX = width / float(context.tileWidth);
    cascade.texelSizeY = height / float(context.tileHeight);

    // Snapped to whole texels, so that the map does not shimmer as the view moves.
    const Vector3f mid = (extentMin + extentMax) * 0.5f;
    const Vector3f center = frame + right * mid.x + up * mid.y + forward * mid.z;
    // The remainder within one texel is taken off along right and up. With a texel of 0.25, a
    // centre at 10.37 leaves 0.12 and moves to 10.25. Negative coordinates snap towards zero, as
    // fmod keeps the sign. Double precision matters far from the origin, where the remainder is
    // tiny beside the coordinate.
    const double a = std::fmod(double(Dot(center, right)), double(cascade.texelSizeX));
    const double b = std::fmod(double(Dot(center, up)), double(cascade.texelSizeY));
    const Vector3f position =
        center - right * float(a) - up * float(b) - forward * (halfDepth * 1.1f);

    // Near and far fit the step back of 1.1 half depths. With caster depths from -4 to 16,
    // halfDepth is 10 and midDepth 6: the light stands at -5, the near plane falls on -4 and the
    // far plane on 17, so the casters fit with a little room behind them. Changing one of the
    // three factors means changing the others.
    cascade.nearPlane = halfDepth * 0.1f;
    cascade.farPlane = halfDepth * 2.2f;
    cascade.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f,
                                cascade.nearPlane, cascade.farPlane);
    cascade.lightMatrix.SetPositionAndBasis(position, right, up, forward);
    Matrix4x4f cameraToWorld = cascade.lightMatrix;
    // Negating the forward column gives the view space that looks along -z. It is done on a copy,
    // because lightMatrix keeps the unflipped axes.
    for (int row = 0; row < 3; ++row)
        cameraToWorld.Get(row, 2) = -cameraToWorld.Get(row, 2);
    Matrix4x4f view;
    cameraToWorld.Invert(view);
    // Read from the right: world to light view, to clip space, to 0..1 over the cascade's own
    // area. The tile's place in the shared map is applied later, by RenderDirectionalShadowMap.
    cascade.shadowMatrix = Product(Product(ShadowTextureBias(), cascade.projection), view);
    cascade.valid = true;
    worldToShadow = cascade.shadowMatrix;
    cullData.cascadeSpheres[k] =
        Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                 cascade.sphereRadius * cascade.sphereRadius);
}

// Fits the cascades, sorts the casters into them and draws each valid one into its own tile of one
// texture. On return all four matrices are filled, whatever the cascade count.
void RenderDirectionalShadowMap(ShadowCullData& cullData, Light& light, RenderTexture& texture,
                                const MinMaxAABB& castersBounds, ShadowCasterLists& lists,
                                ShaderGlobalState& state, Matrix4x4f worldToShadow[4])
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f forward = LightAxis(light, 2);
    // A w of 0 marks a direction; the spot and point paths store a position with w = 1.
    device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0) =
        Vector4f(forward.x, forward.y, forward.z, 0.0f);
    // The whole texture is cleared once, ahead of the loop. Clearing again per cascade would wipe
    // the tiles already drawn.
    BeginShadowTarget(texture, -1, light, state, true);

    const int count = cullData.cascadeCount;
    int columns = 1;
    int rows = 1;
    GetCascadeTileLayout(count, columns, rows);
    const int tileWidth = texture.GetWidth() / columns;
    const int tileHeight = texture.GetHeight() / rows;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool stableFit = quality != nullptr && quality->GetCurrent().shadowProjection == 1;
    const DirectionalShadowContext context{
        cullData, light, castersBounds, lists.visibleCastersBounds,
        columns,  rows,  tileWidth,     tileHeight};
    ShadowCascade cascades[4];
    // All cascades are fitted before the first is drawn, because the caster masks are worked out
    // from the complete set.
    for (int k = 0; k < count; ++k)
        FitDirectionalCascade(context, k, stableFit, cascades[k], worldToShadow[k]);
    CalculateCascadeCasterMasks(lists.casters.data(), int(lists.casters.size()), cascades, count,
                                LightRotation(light), forward, cullData);

    const GraphicsCaps& caps = GetGraphicsCaps();
    // A wider filter compares against depths farther from the shaded point, so the normal bias
    // grows with it. The soft type, shader level and filter checks are the ones
    // CollectScreenSpaceShadows uses to ask for the wide filter.
    const float normalBoost = light.GetShadows() == 2 && caps.shaderLevel >= 30 &&
                                      caps.supportsCascadedShadows && SoftShadowFilterAllowed()
                                  ? 2.5f
                                  : 1.0f;
    const ShadowSettings& settings = light.GetShadowSettings();
    int firstRendered = -1;
    for (int k = 0; k < count; ++k)
    {
        const ShadowCascade& cascade = cascades[k];
        if (!cascade.valid)
        {
            worldToShadow[k].SetIdentity();
            continue;
        }
        Matrix4x4f cameraToWorld = cascade.lightMatrix;
        for (int row = 0; row < 3; ++row)
            cameraToWorld.Get(row, 2) = -cameraToWorld.Get(row, 2);
        Matrix4x4f view;
        cameraToWorld.Invert(view);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(cascade.projection);
        // The depth scale of the projection turns a bias in world units into depth units, so the
        // projection must be set on the device first. The normal bias is measured in texels: 0.4
        // with a texel of 0.1 and a boost of 2.5 moves the surface by 0.1 units.
        device.GetBuiltinVector(kShaderVecLightShadowBias) = Vector4f(
            -settings.m_Bias * device.GetDeviceProjectionMatrix().Get(2, 2), 1.0f,
            settings.m_NormalBias * std::max(cascade.texelSizeX, cascade.texelSizeY) * normalBoost,
            0.0f);
        SetShadowProjectionParams(state, cascade.nearPlane, cascade.farPlane);
        // Row by row; three cascades share the one tile.
        const int column = k % columns;
        const int row = (k / columns) % rows;
        Matrix4x4f tile;
        tile.SetIdentity();
        tile.Get(0, 0) = 1.0f / float(columns);
        tile.Get(1, 1) = 1.0f / float(rows);
        tile.Get(0, 3) = float(column) / float(columns);
        tile.Get(1, 3) = float(row) / float(rows);
        // The tile matrix comes after the 0..1 mapping, so it works on finished texture
        // coordinates. In a 2 by 2 layout cascade 3 has scale 0.5 and offset 0.5 on both axes,
        // which takes (0.2, 0.6) to (0.6, 0.8).
        worldToShadow[k] = Product(tile, cascade.shadowMatrix);
        RectInt viewport{column * tileWidth, row * tileHeight, tileWidth, tileHeight};
        // A single cascade has no widened extent, so a border of one texel is left at its cleared
        // depth instead. Samples clamped to the map's edge then find no caster there.
        if (count == 1)
            viewport =
                RectInt{viewport.x + 1, viewport.y + 1, viewport.width - 2, viewport.height - 2};
        device.SetViewport(viewport);
        RenderShadowCasters(k, lists.casters.data(), int(lists.casters.size()), lists.parts.data(),
                            cullData, state);
        if (firstRendered < 0)
            firstRendered = k;
    }
    // Entries past the count, and those of invalid cascades, take the first rendered matrix. With
    // two valid cascades, entries 2 and 3 repeat entry 0, so a receiver that picks them still
    // reads a real tile.
    const int source = firstRendered >= 0 ? firstRendered : 3;
    for (int k = 0; k < 4; ++k)
        if (k >= count || !cascades[k].valid)
            worldToShadow[k] = worldToShadow[source];
}

// One perspective view from the light's position, drawn as cascade 0. It fills just the first
// matrix and leaves the others at the zero RenderShadowMap gave them.
void RenderSpotShadowMap(ShadowCullData& cullData, Light& light, RenderTexture& texture,
                         ShadowCasterLists& lists, ShaderGlobalState& state,
                         Matrix4x4f worldToShadow[4])
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f position = light.GetWorldPosition();
    device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0) =
        Vector4f(position.x, position.y, position.z, 1.0f);
    BeginShadowTarget(texture, -1, light, state, true);
    const Matrix4x4f view = Product(FlipZ(), light.GetWorldToLocalMatrix());
    // The near plane is 4 % of the range, 0.4 for a range of 10. It scales with the range, so the
    // ratio of far to near is 25 for any light and depth precision is spread alike.
    const float nearPlane = light.GetRange() * 0.04f;
    const float farPlane = light.GetRange();
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetSpotCotangent(), nearPlane, farPlane);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    const float bias =
        light.GetShadowSettings().m_Bias * (DeviceDepthRangeIsSigned() ? 2.0f : 1.0f);
    device.GetBuiltinVector(kShaderVecLightShadowBias) = Vector4f(bias, 0.0f, 0.0f, 0.0f);
    SetShadowProjectionParams(state, nearPlane, farPlane);
    worldToShadow[0] = Product(Product(ShadowTextureBias(), projection), view);
    RenderShadowCasters(0, lists.casters.data(), int(lists.casters.size()), lists.parts.data(),
                        cullData, state);
}

// Draws the scene six times, once per cube face, each with a 90 degree view so that the faces meet
// without gaps. No world-to-shadow matrix is written: a cube map is looked up by direction from
// the light.
void RenderPointShadowMap(ShadowCullData& cullData, Light& light, RenderTexture& texture,
                          ShadowCasterLists& lists, ShaderGlobalState& state)
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    device.GetBuiltinVector(kShaderVecLightPositionRange) =
        Vector4f(position.x, position.y, position.z, 1.0f / range);
    device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0) =
        Vector4f(position.x, position.y, position.z, 1.0f);
    // The near plane is 0.01 for ranges from 1 up and shrinks with smaller lights: a range of 0.5
    // gives 0.005. The far plane lies 1 % beyond the range, so casters right at its limit are not
    // clipped.
    const float nearPlane = std::min(0.01f, range * 0.01f);
    const float farPlane = range * 1.01f;
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
    Matrix4x4f toLight;
    toLight.SetTranslate(-position);
    for (int face = 0; face < 6; ++face)
    {
        // Each face is a separate target that needs its own clear, while the light's command
        // buffers run just once, with the first face bound.
        BeginShadowTarget(texture, face, light, state, face == 0);
        Matrix4x4f rotation;
        rotation.SetIdentity();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                rotation.Get(row, column) = kCubeFaceRows[face][row][column];
        const Matrix4x4f view = Product(rotation, toLight);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
        SetShadowProjectionParams(state, nearPlane, farPlane);
        Plane planes[6];
        // Masks are rewritten for each face, so bit 0 means inside the current face. The value 15
        // selects the first four planes for the test. A caster across a face border is drawn into
        // both faces.
        ExtractProjectionPlanes(Product(projection, view), planes);
        for (ShadowCasterRecord& caster : lists.casters)
            caster.cascadeMask = IntersectAABBPlanesMasked(caster.bounds, planes, 15) ? 1u : 0u;
        RenderShadowCasters(0, lists.casters.data(), int(lists.casters.size()), lists.parts.data(),
                            cullData, state);
    }
}

// Sorting moves these small items in place of the casters and parts themselves. The two indices
// lead back into the arrays passed to RenderShadowCasters.
struct ShadowCasterDrawItem
{
    int64_t key;
    int caster;
    int part;
};
}  // namespace

// Returns a pool texture that the caller has to release, or null when there is nothing to draw, no
// format or too little memory. The checks run before the device's matrices and flags are touched,
// so a null result needs no restoring.
RenderTexture* RenderShadowMap(ShadowCullData& cullData, const ActiveLight& activeLight,
                               const MinMaxAABB& castersBounds, ShaderGlobalState& state,
                               Matrix4x4f worldToShadow[4])
{
    if (IsEmptyBounds(castersBounds) || activeLight.light == nullptr || cullData.camera == nullptr)
        return nullptr;
    Light& light = *activeLight.light;
    const int type = light.GetType();
    const bool directional = type == kLightDirectional;
    SetupCascades(cullData, light, directional);
    // Entries beyond the cascade count start at zero, so the caller does not read leftovers from
    // an earlier light.
    for (int k = cullData.cascadeCount; k < 4; ++k)
        worldToShadow[k].SetZero();

    const ShadowMapLimits limits = GetShadowMapLimits();
    int width = CalculateShadowMapSize(type, cullData.targetWidth, cullData.targetHeight,
                                       activeLight.screenRect.width, activeLight.screenRect.height,
                                       cullData.resolutionShift, limits);
    // Two cascades use a map half as high as it is wide, for example 2048 by 1024.
    int height = directional && cullData.cascadeCount == 2 ? width / 2 : width;
    const int format = SelectShadowMapFormat(type);
    if (format < 0)
        return nullptr;
    const bool cube = type == kLightPoint;
    const GfxDeviceStats& stats = GetGfxDevice().GetFrameStats();
    // One operand is widened first, so the sum of the two memory figures is made in 64 bits and
    // cannot overflow a 32-bit integer.
    const int64_t budget = CalculateShadowMapBudgetKB(
        limits.videoMemoryMB, int64_t(stats.screenMemory) + stats.renderTextureMemory);
    if (!FitShadowMapToBudget(width, height, budget,
                              [&](int w, int h)
                              {
                                  return EstimateRenderTextureMemorySize(
                                      w, cube ? w : h, 1, format, kDepthBufferNone,
                                      cube ? kTexDimCube : kTexDim2D, false);
                              }))
        return nullptr;
    // The memory estimate prices a cube by its width alone, so the height is brought back in line
    // here: cube faces are square.
    if (cube)
        height = width;

    auto* record = static_cast<ShadowCasterCulling*>(activeLight.shadowData);
    if (record == nullptr || cullData.cullResults == nullptr)
        return nullptr;
    RenderTexture* texture = TakeShadowMapTexture(width, height, format, cube, light.GetShadows());
    if (texture == nullptr)
        return nullptr;
    ShadowCasterLists lists;
    CollectShadowCasters(cullData, *record, directional, lists);
    // The texture was taken before the casters were known, so it has to go back to the pool on
    // this path.
    if (lists.casters.empty())
    {
        GetTempRenderTexturePool()->ReleaseTempBuffer(texture);
        return nullptr;
    }

    GfxDevice& device = GetGfxDevice();
    // The paths below set their own view and projection on the device. The saved values go back
    // afterwards, so rendering that follows finds its matrices unchanged.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const bool renderFlag = device.GetRenderFlag();
    device.SetRenderFlag(false);
    // FitDirectionalCascade centres its frame on these bounds. Left in their empty, infinite state
    // they would turn its positions into NaN.
    if (IsEmptyBounds(lists.visibleCastersBounds))
        lists.visibleCastersBounds = castersBounds;
    const bool backface = device.GetUserBackfaceMode();
    // The face rotations have determinant +1, while the spot and directional views contain a z
    // flip that makes theirs -1. Triangles therefore wind the other way on a cube face, and front
    // and back have to be swapped.
    device.SetUserBackfaceMode(type == kLightPoint);
    if (directional)
        RenderDirectionalShadowMap(cullData, light, *texture, castersBounds, lists, state,
                                   worldToShadow);
    else if (type == kLightSpot)
        RenderSpotShadowMap(cullData, light, *texture, lists, state, worldToShadow);
    else if (type == kLightPoint)
        RenderPointShadowMap(cullData, light, *texture, lists, state);
    device.SetUserBackfaceMode(backface);
    device.SetRenderFlag(renderFlag);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    // Runs after the matrices and flags are back, so the light's commands see the caller's state.
    // Nothing above puts the render target back.
    light.GetCommandBuffers().ExecuteEvent(kLightEventAfterShadowMap, state);
    return texture;
}

// Draws the casters whose mask has the bit of cascadeIndex into the target and viewport already
// set. It gathers one item per part, sorts them, then walks the list and batches neighbours that
// can share a pass.
void RenderShadowCasters(int cascadeIndex, const ShadowCasterRecord* casters, int casterCount,
                         const ShadowCasterPart* parts, const ShadowCullData& cullData,
                         ShaderGlobalState& state)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const uint32_t bit = 1u << cascadeIndex;

    // Counting first gives the exact size of the list. The gathering loop below applies the same
    // mask test, so the two must stay alike or the items would overrun their storage.
    size_t itemCount = 0;
    for (int i = 0; i < casterCount; ++i)
        if ((casters[i].cascadeMask & bit) != 0)
            itemCount += size_t(casters[i].partsEnd - casters[i].partsBegin);
    if (itemCount == 0)
        return;
    // An item takes 16 bytes with a 64-bit key and two 32-bit indices. 124 items need 1984 bytes
    // and stay on the stack; 125 need 2000 and go to the heap.
    const size_t bytes = (itemCount * sizeof(ShadowCasterDrawItem) + 15) & ~size_t(15);
    ShadowCasterDrawItem stackItems[kStackDrawItemBytes / sizeof(ShadowCasterDrawItem)];
    dynamic_array<ShadowCasterDrawItem> heapItems(kMemTempAlloc);
    ShadowCasterDrawItem* items = stackItems;
    if (bytes >= kStackDrawItemBytes)
    {
        heapItems.resize_uninitialized(itemCount);
        items = heapItems.data();
    }

    size_t n = 0;
    for (int i = 0; i < casterCount; ++i)
    {
        const ShadowCasterRecord& caster = casters[i];
        if ((caster.cascadeMask & bit) == 0)
            continue;
        const Vector3f& c = caster.bounds.m_Center;
        // This matrix comes from the cull data and is the same for all cascades and faces, so a
        // caster's depth in the sort key does not depend on the light's view.
        const Matrix4x4f& m = cullData.worldToClip;
        const float z = m.Get(2, 0) * c.x + m.Get(2, 1) * c.y + m.Get(2, 2) * c.z + m.Get(2, 3);
        const float w = m.Get(3, 0) * c.x + m.Get(3, 1) * c.y + m.Get(3, 2) * c.z + m.Get(3, 3);
        const BaseRenderer& renderer = *caster.node->renderer;
        for (int p = caster.partsBegin; p < caster.partsEnd; ++p)
        {
            Material& material = *parts[p].material;
            material.GetProperties();
            // The shadow-caster key is part of the material's cached shader state, so stale state
            // is refreshed before the key is read.
            if (material.AreStateKeysDirty())
                material.UpdateCachedShaderState();
            items[n++] = ShadowCasterDrawItem{
                MakeShadowCasterSortKey(renderer.GetCastShadows() == 2,
                                        material.GetShadowCasterKey(),
                                        uint32_t(renderer.GetMeshSortKey()), z / w),
                i, p};
        }
    }
    std::sort(items, items + n,
              [](const ShadowCasterDrawItem& a, const ShadowCasterDrawItem& b)
              { return a.key < b.key; });
    device.GetFrameStats().shadowCasters += uint32_t(n);

    BatchRenderer batch;
    const ChannelAssigns* channels = nullptr;
    const ShadowCasterDrawItem* previous = nullptr;
    uint32_t previousBlockHash = 0;
    CullMode cullMode = kCullUnknown;
    for (size_t k = 0; k < n; ++k)
    {
        const ShadowCasterDrawItem& item = items[k];
        const ShadowCasterRecord& caster = casters[item.caster];
        const ShadowCasterPart& part = parts[item.part];
        BaseRenderer& renderer = *caster.node->renderer;
        renderer.RefreshTransformInfo();
        const PropertyBlock* block = renderer.GetPropertyBlock();
        const uint32_t blockHash = block != nullptr ? block->GetHash() : 0;
        // Compares with the item just before. The upper 32 bits of the key must match, while the
        // lower ones affect the order alone: keys 0x500000010 and 0x500000020 can join. The other
        // tests cover what the key cannot guarantee, such as different property blocks or a
        // different LOD fade.
        const bool joins =
            previous != nullptr && (item.key >> 32) == (previous->key >> 32) &&
            blockHash == previousBlockHash && part.shader == parts[previous->part].shader &&
            part.subShaderIndex == parts[previous->part].subShaderIndex &&
            ShadowCasterFadesBatch(caster.lodFade, casters[previous->caster].lodFade);
        if (joins)
        {
            // The pass set for the previous item still fits, but this shader must not have its
            // objects merged. Flushing draws the earlier ones on their own without setting the
            // pass again.
            if (part.shader->IsBatchingDisabled(caster.lodFade))
                batch.FlushRenderers();
        }
        else
        {
            // Renderers still waiting were collected under the old pass, fade and cull mode, so
            // they must be drawn before one of these changes.
            batch.FlushRenderers();
            ApplyLODFade(device, state, caster.lodFade);
            // A cast mode of 2 draws both sides of the mesh. kCullUnknown lifts the override and
            // leaves culling to the pass; it is also the starting value, so ordinary casters cause
            // no device call.
            const CullMode wanted = renderer.GetCastShadows() == 2 ? kCullOff : kCullUnknown;
            if (wanted != cullMode)
            {
                device.SetForceCullMode(wanted);
                cullMode = wanted;
            }
            const int kind = int(renderer.GetRendererType());
            // A reference into the device's values, so the writes below take effect at once.
            // Renderers in the particle range get no normal bias while their pass is set up, and
            // the old value returns right after, for the next casters.
            Vector4f& bias = device.GetBuiltinVector(kShaderVecLightShadowBias);
            const float normalBias = bias.z;
            if (kind >= kRendererLegacyParticle && kind <= kRendererParticleSystem)
                bias.z = 0.0f;
            channels = part.material->SetShadowCasterPassWithShader(part.shader, state,
                                                                    part.subShaderIndex);
            bias.z = normalBias;
        }
        previous = &item;
        previousBlockHash = blockHash;
        // Null channels mean the pass could not be set. Items that join this one keep the null and
        // are skipped too, until another pass is set.
        if (channels != nullptr)
        {
            const VisibleNode node{renderer.GetTransformInfo(), &renderer, caster.lodFade, 0};
            batch.Add(&renderer, node, part.subsetIndex, *channels);
        }
    }
    // The last batch is still pending after the loop and has to be drawn before the matrices and
    // the cull mode are put back.
    batch.FlushRenderers();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetForceCullMode(kCullUnknown);
}
