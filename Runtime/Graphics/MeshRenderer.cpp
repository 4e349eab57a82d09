/*
 * Turns a mesh reference into a cached raw pointer and derives bounds, draws and batching data
 * from it. SetSharedMesh and OnAfterLoad both lead to UpdateCachedMesh, which swaps the pointer
 * and moves m_MeshNode to the new mesh's users. The messages registered in InitializeClass then
 * keep the cache valid, and methods that read the pointer treat null as having no mesh.
 */
#include "Runtime/Graphics/MeshRenderer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/BatchedMeshDrawing.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(MeshRenderer);

namespace
{
void OnMeshModifiedMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->MeshModified();
}

void OnMeshDeletedMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->MeshDeleted();
}

// The sub-mesh's box; a zero box for an index the mesh does not have (a
// remap loaded from a scene may name one).
AABB SubMeshBounds(const Mesh& mesh, int subMesh)
{
    if (subMesh < 0 || subMesh >= mesh.GetSubMeshCount())
        return AABB::zero;
    return mesh.GetSubMesh(subMesh).localAABB;
}
}  // namespace

void MeshRenderer::InitializeClass()
{
    const int id = ClassID(MeshRenderer);
    RegisterMessageHandler(id, kOnDidModifyMeshBounds, &OnMeshModifiedMessage,
                           kOnDidModifyMeshBounds.parameterKind);
    RegisterMessageHandler(id, kOnDidModifyMesh, &OnMeshModifiedMessage,
                           kOnDidModifyMesh.parameterKind);
    RegisterMessageHandler(id, kOnDidModifyMeshDelete, &OnMeshDeletedMessage,
                           kOnDidModifyMeshDelete.parameterKind);
}

MeshRenderer::MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererMesh, label, mode), m_MeshNode(this)
{
}

template <class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // m_SharedMesh is not transferred here; it arrives through SetSharedMesh.
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", kFieldHidden);
}
TAVIX_IMPLEMENT_TRANSFER(MeshRenderer);

void MeshRenderer::CleanupBeforeDestroy()
{
    // The node is a member of this object, so it has to leave the mesh's user list before the
    // object goes away.
    m_MeshNode.Unlink();
    Super::CleanupBeforeDestroy();
}

void MeshRenderer::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_SharedMesh;
    // Leaving early for an unchanged mesh keeps the static batch and the user link as they are.
    if (mesh == m_CachedMesh)
        return;
    // The remap names sub-meshes of the old mesh and means nothing for another. With no mesh
    // cached yet it stays, so a remap loaded from a scene survives the first assignment.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    // The local bounds still describe the previous mesh.
    SetTransformDirty();
    // Runs for a null mesh too, so the renderer stops being a user of the old one.
    m_MeshNode.Unlink();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

Mesh* MeshRenderer::GetAdditionalVertexStreams() const
{
    return m_AdditionalVertexStreams;
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& bounds = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        bounds = AABB::zero;
        return;
    }
    const Mesh& mesh = *m_CachedMesh;
    // An empty remap means no static batch, so the renderer covers the whole mesh.
    if (GetSubsetIndices().empty())
    {
        bounds = mesh.GetBounds();
        return;
    }
    const int materials = GetMaterialCount();
    if (materials == 1)
    {
        bounds = SubMeshBounds(mesh, GetSubsetIndex(0));
        return;
    }
    MinMaxAABB range;
    range.Init();
    for (int i = 0; i < materials; ++i)
        range.Encapsulate(SubMeshBounds(mesh, GetSubsetIndex(i)));
    // Converts corners to centre and half size: sub-meshes spanning 0 to 2 and 4 to 6 on an axis
    // give centre 3 and extent 3.
    bounds = AABB((range.m_Max + range.m_Min) * 0.5f, (range.m_Max - range.m_Min) * 0.5f);
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    // Must precede the draw, which uses the properties then set on the device.
    if (m_CustomProperties != nullptr)
        ApplyPropertyBlock(GetGfxDevice(), *m_CustomProperties);
    DrawMeshRaw(channels, *m_CachedMesh, subsetIndex, GetAdditionalVertexStreams());
}

void MeshRenderer::RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels)
{
    DrawBatchedMeshNodes(batch, channels);
}

int MeshRenderer::GetStaticBatchMeshID() const
{
    if (m_CachedMesh == nullptr || GetSubsetIndices().empty())
        return 0;
    return m_CachedMesh->GetInstanceID();
}

int MeshRenderer::GetMeshSortKey() const
{
    return m_CachedMesh != nullptr ? static_cast<int>(m_CachedMesh->GetSortKey()) : 0;
}

// Fills the query even without a mesh, then with a null mesh and batch ID 0; the result tells
// whether there is one.
bool MeshRenderer::QueryBatchMesh(BatchMeshQuery& query) const
{
    query.mesh = m_CachedMesh;
    query.staticBatchID = GetStaticBatchMeshID();
    query.meshOverride = false;
    return m_CachedMesh != nullptr;
}
