/*
 * Draws a terrain's detail patches for a camera, building each patch's mesh the first time it is
 * needed and keeping it in one cache per render mode. Render advances the wind clock, brings the
 * prototypes and atlas up to date, finds the window of patches within reach, and marks each cached
 * mesh visible or not before queueing the visible ones with the mode's material and a shared
 * property block. A frame counter stamped on each patch it touches lets a collecting call drop the
 * rest at the end. The caches own their meshes, so entries leave them through Erase, which
 * destroys the mesh too.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Plane.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kNodeBubbleSize = 32768;

// Indexed by DetailRenderMode, so the order must follow that enum: entry 1, for example, has to be
// the shader for kDetailVertexLit.
const char* const kDetailShaderNames[DetailRenderer::kModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

FastPropertyName s_DrawCutoff, s_DrawMainTex, s_DrawMaxDistanceSqr, s_DrawCameraPosition,
    s_DrawWaveAndDistance, s_DrawWavingTint, s_DrawCameraRight, s_DrawCameraUp;

bool QueueDrawNames()
{
    FastPropertyName::Init(&s_DrawCutoff, "_Cutoff");
    FastPropertyName::Init(&s_DrawMainTex, "_MainTex");
    FastPropertyName::Init(&s_DrawMaxDistanceSqr, "_maxDistanceSqr");
    FastPropertyName::Init(&s_DrawCameraPosition, "_CameraPosition");
    FastPropertyName::Init(&s_DrawWaveAndDistance, "_WaveAndDistance");
    FastPropertyName::Init(&s_DrawWavingTint, "_WavingTint");
    FastPropertyName::Init(&s_DrawCameraRight, "_CameraRight");
    FastPropertyName::Init(&s_DrawCameraUp, "_CameraUp");
    return true;
}
// Nothing reads this value; its initializer is what runs QueueDrawNames at static initialization.
// It has to stay below the property names in this file, because objects of one source file are
// initialized in order of definition.
[[maybe_unused]] const bool s_DrawNamesQueued = QueueDrawNames();

// Blocks for a map node: the value and the tree links around it.
constexpr int kNodeBlockSize =
    int(sizeof(std::pair<const uint32_t, DetailRenderer::Patch>) + 4 * sizeof(void*));

Shader* FindDetailShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// floor(value), as a truncation after moving negative values down.
int FloorToInt(float value)
{
    return int(value >= 0.0f ? value : value - 0.99999994f);
}

// A vector of length 0.00001 or less gives zero instead of a division by almost nothing; Render
// meets this when the camera looks straight up or down.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Without a time manager the step is zero, so the wind phase stands still.
float FrameDeltaTime()
{
    const auto* time = static_cast<const TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}
}  // namespace

// Made and registered on the first call, then shared by later ones. A block is sized for one patch
// cache node, so it grows with Patch by itself.
MemoryPool& GetDetailPatchNodePool()
{
    static MemoryPool* pool = nullptr;
    if (pool == nullptr)
    {
        pool = TAVIX_NEW(MemoryPool, kMemPoolAlloc)(false, "mempoolalloc", kNodeBlockSize,
                                                    kNodeBubbleSize, kMemTerrain);
        RegisterStaticMemoryPool(pool);
    }
    return *pool;
}

DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position)
    : m_TerrainData(terrainData), m_Position(position)
{
    bool missing = false;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = FindDetailShader(kDetailShaderNames[mode]);
        if (shader == nullptr)
        {
            // The fallback keeps the mode's slot in use; the flag delays the message until after
            // the loop, so several missing shaders give one error.
            shader = FindDetailShader("Diffuse");
            missing = true;
        }
        Material* material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
        if (material != nullptr)
            material->SetFloat(s_DrawCutoff.index, 0.375f);
        m_Materials[mode] = material;
    }
    if (missing)
        ErrorString("Unable to find shaders used for the terrain engine. Please include "
                    "Nature/Terrain/Diffuse shader in Graphics settings.");
}

DetailRenderer::~DetailRenderer()
{
    Cleanup();
}

// Map entries stay, but with a null mesh and initialized cleared, so a later GetOrCreatePatch
// builds them again. Nulling the pointers makes a second call, such as the destructor's, do
// nothing.
void DetailRenderer::Cleanup()
{
    for (Material*& material : m_Materials)
    {
        if (material != nullptr)
            DestroySingleObject(material);
        material = nullptr;
    }
    for (PatchCache& cache : m_Patches)
        for (auto& entry : cache)
        {
            Patch& patch = entry.second;
            if (patch.mesh != nullptr)
                DestroySingleObject(patch.mesh);
            patch.mesh = nullptr;
            patch.initialized = false;
        }
}

// Invalidates the iterator it is given, so a caller walking the cache must take the next one
// beforehand.
void DetailRenderer::Erase(PatchCache& cache, PatchCache::iterator at)
{
    if (at->second.mesh != nullptr)
        DestroySingleObject(at->second.mesh);
    cache.erase(at);
}

void DetailRenderer::ResetPatches()
{
    for (PatchCache& cache : m_Patches)
        while (!cache.empty())
            Erase(cache, cache.begin());
}

// Drops a dirty patch from the cache of every mode; the next Render that visits it builds it anew.
// The dirty flags are only read here, so while one stays set each call discards that patch's
// meshes again.
void DetailRenderer::ReloadDirtyPatches()
{
    TerrainData* data = m_TerrainData.Deref();
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (PatchCache& cache : m_Patches)
        for (auto it = cache.begin(); it != cache.end();)
        {
            auto next = std::next(it);
            if (details.IsPatchDirty(it->second.x, it->second.y))
                Erase(cache, it);
            it = next;
        }
}

// Density and terrain size count only when the mesh is built: a cached patch comes back unchanged
// whatever density is passed, until its entry is dropped.
DetailRenderer::Patch& DetailRenderer::GetOrCreatePatch(int x, int y, int mode, float density)
{
    TerrainData* data = m_TerrainData.Deref();
    const int count = data != nullptr ? data->GetDetailDatabase().m_PatchCount : 0;
    // Unique only for one patch count: (3, 2) with 16 patches a side gives 35, and so does (3, 1)
    // with 32. The caches must therefore be emptied when the count changes.
    const uint32_t key = uint32_t(x + y * count);
    Patch& patch = m_Patches[mode][key];
    if (!patch.initialized)
    {
        patch.mesh =
            data != nullptr
                ? data->GetDetailDatabase().CreatePatchMesh(x, y, mode, m_TerrainSize, density)
                : nullptr;
        // A null result is cached as well, so a patch with nothing to draw in this mode is not
        // built again on each frame.
        patch.empty = patch.mesh == nullptr;
        patch.x = x;
        patch.y = y;
        patch.initialized = true;
    }
    patch.lastUsed = m_RenderCounter;
    return patch;
}

void DetailRenderer::Render(Camera& camera, int layer, bool collect, float distance, float density)
{
    density = std::clamp(density, 0.0f, 1.0f);
    TerrainData* data = m_TerrainData.Deref();
    DetailDatabase* details = data != nullptr ? &data->GetDetailDatabase() : nullptr;
    if (details != nullptr)
        m_WaveTime += FrameDeltaTime() * details->m_WavingGrassStrength * 0.05f;
    // Raised before any patch is visited, so that patches touched in this call carry exactly this
    // number.
    ++m_RenderCounter;
    if (details == nullptr)
        return;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int n = details->m_PatchCount;
    if (n == 0)
        return;
    // Must come before the atlas is bound and before meshes are built, since their coordinates
    // point into the atlas.
    if (details->ArePrototypesDirty())
        details->RefreshIfDirty();
    for (Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(s_DrawMainTex.index))
            material->SetTexture(s_DrawMainTex.index, details->GetAtlasTexture());

    // The camera relative to the terrain's origin, the space the patch meshes and their bounds are
    // in.
    const Vector3f R = camera.GetPosition() - m_Position;
    const Vector3f& size = m_TerrainSize;
    // The camera's position in patch units, rounded to the nearest patch edge. With n = 16, size.x
    // = 512 and R.x = 100 this is floor(3.125 + 0.5) = 3.
    const int cx = FloorToInt(float(n) * R.x / size.x + 0.5f);
    const int cz = FloorToInt(float(n) * R.z / size.z + 0.5f);
    // The extra patch makes up for the rounding of cx, which can be off by half a patch. A
    // distance of 80 in the same example gives ceil(2.5) + 1 = 4, so the window is -1 to 7,
    // clamped to 0 to 7.
    const int rx = int(std::ceil(float(n) * distance / size.x)) + 1;
    const int rz = int(std::ceil(float(n) * distance / size.z)) + 1;
    const int minX = std::clamp(cx - rx, 0, n - 1), maxX = std::clamp(cx + rx, 0, n - 1);
    const int minZ = std::clamp(cz - rz, 0, n - 1), maxZ = std::clamp(cz + rz, 0, n - 1);
    m_Range[0] = minX;
    m_Range[1] = minZ;
    m_Range[2] = maxX;
    m_Range[3] = maxZ;

    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    bool takesPart[kModeCount] = {true, true, true};
    const Shader* billboard = m_Materials[kDetailBillboardGrass] != nullptr
                                  ? m_Materials[kDetailBillboardGrass]->GetShader()
                                  : nullptr;
    // An unsupported billboard shader takes its mode out altogether, so no meshes are built for it
    // either.
    takesPart[kDetailBillboardGrass] = billboard != nullptr && billboard->IsSupported();

    const float distanceSq = distance * distance;
    auto visit = [&](int x, int z)
    {
        if (details->IsPatchEmpty(x, z))
            return;
        for (int mode = 0; mode < kModeCount; ++mode)
        {
            if (!takesPart[mode])
                continue;
            Patch& patch = GetOrCreatePatch(x, z, mode, density);
            if (patch.mesh == nullptr)
            {
                patch.visible = false;
                continue;
            }
            AABB bounds = patch.mesh->GetBounds();
            // Distance is tested in terrain space against R, so the bounds may be moved to world
            // space, where the frustum planes are, only after this.
            const bool near = CalculateSqrDistancePointAABB(R, bounds) <= distanceSq;
            bounds.m_Center += m_Position;
            patch.visible = near && IntersectAABBFrustum(bounds, planes);
        }
    };
    if (collect)
    {
        for (int z = minZ; z <= maxZ; ++z)
            for (int x = minX; x <= maxX; ++x)
                visit(x, z);
    }
    else
    {
        // Without collection every patch of the terrain is visited, so all their meshes get built
        // and stay cached; the loop after this hides those outside the window.
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                visit(x, z);
        for (PatchCache& cache : m_Patches)
            for (auto& entry : cache)
            {
                const Patch& patch = entry.second;
                if (patch.x < minX || patch.x > maxX || patch.y < minZ || patch.y > maxZ)
                    entry.second.visible = false;
            }
    }

    // The camera's view plane directions: world up projected onto it, and right.
    Vector3f up(0.0f, 1.0f, 0.0f), right(1.0f, 0.0f, 0.0f);
    if (const Transform* transform = camera.GetGameObject().GetTransform())
    {
        // Dropping the camera-space z leaves the part of world up that lies in the view plane, so
        // camera roll does not tilt the result. An unrotated camera gives up (0, 1, 0) and right
        // (1, 0, 0).
        Vector3f local = transform->InverseTransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
        local.z = 0.0f;
        up = NormalizeOrZero(transform->TransformDirection(local));
        right =
            NormalizeOrZero(Cross(transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f)), up));
    }

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    PropertyBlock block;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        block.Clear();
        block.AddFloat(s_DrawMaxDistanceSqr.index, distanceSq);
        block.AddVector(s_DrawCameraPosition.index, Vector4f(R.x, R.y, R.z, 1.0f / distanceSq));
        // Wave time, speed, amount and squared distance, in that order. The amount is zero for
        // vertex-lit details, which keeps them out of the wind.
        block.AddVector(
            s_DrawWaveAndDistance.index,
            Vector4f(m_WaveTime, details->m_WavingGrassSpeed * 0.4f,
                     mode == kDetailVertexLit ? 0.0f : details->m_WavingGrassAmount * 6.0f,
                     distanceSq));
        block.AddColor(s_DrawWavingTint.index, details->m_WavingGrassTint);
        block.AddVector(s_DrawCameraRight.index, Vector4f(right.x, right.y, right.z, 0.0f));
        block.AddVector(s_DrawCameraUp.index, Vector4f(up.x, up.y, up.z, 0.0f));
        // Comes after the last value is added, so that the hash covers them all.
        block.ComputeHash();
        for (const auto& entry : m_Patches[mode])
        {
            const Patch& patch = entry.second;
            if (!patch.visible || patch.mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
                matrix, patch.mesh, PPtr<Material>(m_Materials[mode]), layer, 0, true, 0, &camera);
            if (renderer == nullptr)
                continue;
            renderer->GetProperties() = block;
            for (int slot = 0; slot < 2; ++slot)
            {
                // 0xFFFF in the 16-bit range means no lightmap and is passed on as -1; other
                // indices go through as they are.
                renderer->SetLightmapIndexInt(
                    m_LightmapIndex[slot] == 0xFFFF ? -1 : m_LightmapIndex[slot], slot);
                renderer->SetLightmapST(m_LightmapST[slot], slot);
            }
        }
    }

    // A stamp below the counter means the patch was outside the window, found empty or in a mode
    // that was skipped. One inside the window but too far or out of view was still stamped, so it
    // keeps its mesh and turning the camera does not rebuild it.
    if (collect)
        for (PatchCache& cache : m_Patches)
            for (auto it = cache.begin(); it != cache.end();)
            {
                auto next = std::next(it);
                if (it->second.lastUsed < m_RenderCounter)
                    Erase(cache, it);
                it = next;
            }
}
