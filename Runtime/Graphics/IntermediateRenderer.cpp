/*
 * Builds renderers that last one frame, from two memory pools, and lists each with one camera or
 * with the renderer scene. The add functions take a block from the pool, initialise the renderer
 * completely and only then list it, because nothing recalculates its matrix or bounds later.
 * Drawing goes through RenderBatch, which sets each instance's matrix and calls Render. The pools
 * are shared by the whole program and must outlive every renderer made from them.
 */
#include "Runtime/Graphics/IntermediateRenderer.h"

#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/MemoryPool.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"

namespace
{
constexpr float kTransformTypeTolerance = 0.00001f;
constexpr int kRendererPoolBubbleSize = 65536;

// Both pointers are null outside the span between the create and destroy callbacks below.
MemoryPool* s_MeshRendererPool = nullptr;
MemoryPool* s_SortedMeshRendererPool = nullptr;

// Each pool is created with the exact size of its renderer type, so the two types can't share one.
void CreateOneFrameRendererPools(void*)
{
    s_MeshRendererPool = TAVIX_NEW(MemoryPool, kMemPoolAlloc)(
        false, "MeshIntermediateRenderer", int(sizeof(MeshIntermediateRenderer)),
        kRendererPoolBubbleSize, kMemRenderer);
    s_SortedMeshRendererPool = TAVIX_NEW(MemoryPool, kMemPoolAlloc)(
        false, "MeshIntermediateRendererWithDistanceSortingOrder",
        int(sizeof(MeshIntermediateRendererWithDistanceSortingOrder)), kRendererPoolBubbleSize,
        kMemRenderer);
}

void DestroyOneFrameRendererPools(void*)
{
    TAVIX_DELETE(s_SortedMeshRendererPool, kMemPoolAlloc);
    s_SortedMeshRendererPool = nullptr;
    TAVIX_DELETE(s_MeshRendererPool, kMemPoolAlloc);
    s_MeshRendererPool = nullptr;
}

// Before the renderer scene, so that the scene's list is deleted while the
// pools still exist.
InitCleanupRegistration s_OneFrameRendererPools(&CreateOneFrameRendererPools,
                                                &DestroyOneFrameRendererPools, -1);

// Returns null when the pool has no memory to give; the add functions then return null too and
// list nothing.
template <class Renderer>
Renderer* NewPooledRenderer(MemoryPool& pool)
{
    // Default-initialised: every member has its initialiser, and "()" would
    // first clear the whole block.
    void* memory = pool.Allocate(sizeof(Renderer));
    return memory != nullptr ? new (memory) Renderer : nullptr;
}
}  // namespace

// Dereferences without a check, so it may be called only while the pools exist.
MemoryPool& GetMeshIntermediateRendererPool()
{
    return *s_MeshRendererPool;
}

MemoryPool& GetMeshIntermediateRendererWithSortingOrderPool()
{
    return *s_SortedMeshRendererPool;
}

MemoryPool* MeshIntermediateRenderer::GetOwningPool() const
{
    return s_MeshRendererPool;
}

// This override is needed because the inherited one names the other pool, and a deleted renderer's
// block would then go back to a pool it did not come from.
MemoryPool* MeshIntermediateRendererWithDistanceSortingOrder::GetOwningPool() const
{
    return s_SortedMeshRendererPool;
}

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate), m_MeshNode(this)
{
}

// m_CustomProperties may point at this object's own m_Properties, which is destroyed before the
// base class destructor runs, so the pointer is cleared while its target still exists.
IntermediateRenderer::~IntermediateRenderer()
{
    m_IsVisibleInScene = false;
    m_CustomProperties = nullptr;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds,
                                      PPtr<Material> material, int layer, int castShadows,
                                      bool receiveShadows)
{
    SetDrawState(material, layer, castShadows, receiveShadows);
    m_TransformInfo.worldMatrix = matrix;
    // The scale class is found once here and stored beside the matrix, since UpdateTransformInfo
    // does nothing for these renderers.
    m_TransformInfo.transformType = ClassifyMatrixScale(matrix, kTransformTypeTolerance);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
}

void IntermediateRenderer::InitializeTranslated(const Vector3f& translation,
                                                const AABB& localBounds, PPtr<Material> material,
                                                int layer, int castShadows, bool receiveShadows)
{
    SetDrawState(material, layer, castShadows, receiveShadows);
    m_TransformInfo.worldMatrix.SetTranslate(translation);
    m_TransformInfo.transformType = kNoScaleTransform;
    m_TransformInfo.localAABB = localBounds;
    // A translation moves only the centre: a box centred at (1, 0, 0) and moved by (0, 5, 0) is
    // centred at (1, 5, 0) with the same extent.
    m_TransformInfo.worldAABB = AABB(localBounds.m_Center + translation, localBounds.m_Extent);
}

void IntermediateRenderer::SetDrawState(PPtr<Material> material, int layer, int castShadows,
                                        bool receiveShadows)
{
    m_Material = material;
    // The unsigned cast catches negative layers as well: -1 becomes 4294967295, fails the test and
    // is stored as 0, just as 32 is.
    m_Layer = static_cast<unsigned>(layer) < 32u ? layer : 0;
    SetCastShadows(castShadows);
    SetReceiveShadows(receiveShadows);
    RendererBecameVisible();
    // The callers write the matrix and both boxes themselves, so neither is left marked for
    // recalculation.
    m_TransformDirty = m_BoundsDirty = false;
}

// Call this after filling the block from GetProperties. Until then m_CustomProperties keeps its
// former value, and Render applies a block only through that pointer. An empty block gives null,
// which spares Render the call.
void IntermediateRenderer::PropertiesChanged()
{
    m_Properties.ComputeHash();
    m_CustomProperties = m_Properties.IsEmpty() ? nullptr : &m_Properties;
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh,
                                          const AABB& localBounds, PPtr<Material> material,
                                          int layer, int castShadows, bool receiveShadows,
                                          int subMesh)
{
    m_Mesh = mesh;
    if (mesh != nullptr)
    {
        // Links this renderer to the mesh, whose notice through OnMeshChanged sets m_Mesh to null;
        // Render and CanBatch both test for that.
        mesh->AddRenderUser(m_MeshNode);
        if (subMesh < 0 || subMesh >= mesh->GetSubMeshCount())
            subMesh = 0;
    }
    m_SubMesh = subMesh;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows,
                                     receiveShadows);
}

// The subset argument is ignored, as the submesh was fixed at initialisation. The object matrix is
// not set here either, so it must already be on the device, as RenderBatch arranges.
void MeshIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        ApplyPropertyBlock(GetGfxDevice(), *m_CustomProperties);
    DrawMeshRaw(channels, *m_Mesh, m_SubMesh, nullptr);
}

void MeshIntermediateRenderer::RenderBatch(const BatchDescription& batch,
                                           const ChannelAssigns& channels)
{
    // Each at its own matrix: the meshes are drawn as they are.
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < batch.count; ++i)
    {
        const BatchInstanceData& instance = batch.instances[i];
        SetObjectMatrix(device, instance.worldMatrix, instance.transformType);
        instance.renderer->Render(instance.subsetIndex, channels);
    }
}

void AddIntermediateRenderer(IntermediateRenderer& renderer, Camera* camera)
{
    if (camera != nullptr)
        camera->AddIntermediateRenderer(renderer);
    else
        GetRendererScene().AddIntermediateRenderer(renderer);
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                      PPtr<Material> material, int layer,
                                                      int castShadows, bool receiveShadows,
                                                      int subMesh, Camera* camera)
{
    auto* renderer = NewPooledRenderer<MeshIntermediateRenderer>(GetMeshIntermediateRendererPool());
    if (renderer == nullptr)
        return nullptr;
    // A null mesh still gives a listed renderer, with a zero box; its Render returns at once.
    const AABB localBounds = mesh != nullptr ? mesh->GetBounds() : AABB::zero;
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows,
                         subMesh);
    AddIntermediateRenderer(*renderer, camera);
    return renderer;
}

MeshIntermediateRendererWithDistanceSortingOrder*
AddMeshIntermediateRendererWithSortingOrder(const Matrix4x4f& matrix, Mesh* mesh, int sortingOrder,
                                            const AABB& localBounds, PPtr<Material> material,
                                            int layer, int castShadows, bool receiveShadows,
                                            int subMesh, Camera* camera)
{
    auto* renderer = NewPooledRenderer<MeshIntermediateRendererWithDistanceSortingOrder>(
        GetMeshIntermediateRendererWithSortingOrderPool());
    if (renderer == nullptr)
        return nullptr;
    // Set before the renderer is listed. The order is cut to 16 bits, so 70000 is kept as 4464 and
    // -1 as 65535.
    renderer->SetSortingOrder(sortingOrder);
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows,
                         subMesh);
    AddIntermediateRenderer(*renderer, camera);
    return renderer;
}
