#pragma once
// MeshRenderer: draws the mesh that its game object's MeshFilter (or text
// mesh) hands it, one sub-mesh per material slot. The mesh object is cached
// and the renderer is one of the mesh's message users, so edits to the mesh
// mark its bounds dirty and destroying the mesh leaves it drawing nothing. Its
// local bounds are the mesh's, or those of the sub-meshes it draws while part
// of a static batch. An optional second mesh adds vertex streams to the draw.

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Mesh/MeshUserList.h"

class Mesh;

class MeshRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void UpdateLocalAABB() override;

    // Drawing interface.
    bool CanBatch() const override { return !m_BatchingDisabled; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetBatchMeshID() const override { return GetStaticBatchMeshID(); }
    int GetMeshSortKey() const override;
    bool QueryBatchMesh(BatchMeshQuery& query) const override;

    // The cached mesh's instance ID while the renderer is part of a static
    // batch (its sub-mesh remap is not empty), else 0.
    int GetStaticBatchMeshID() const;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMeshPPtr() const { return m_SharedMesh; }
    // The cached mesh; null without one or after it was destroyed.
    Mesh* GetMesh() const { return m_CachedMesh; }
    Mesh* GetAdditionalVertexStreams() const;
    void SetAdditionalVertexStreams(PPtr<Mesh> mesh) { m_AdditionalVertexStreams = mesh; }
    // Set while another component gives the renderer a property block of its own.
    void SetBatchingDisabled(bool disabled) { m_BatchingDisabled = disabled; }
    // Set by the tree component each time it is drawn: tree wind is active.
    bool HasWind() const { return m_HasWind; }
    void SetHasWind(bool wind) { m_HasWind = wind; }
    // Resolves the shared mesh; a new mesh leaves the static batch and takes
    // over the message-user link.
    void UpdateCachedMesh();

    // Message handlers.
    void MeshModified() { SetTransformDirty(); }
    void MeshDeleted() { m_CachedMesh = nullptr; }

protected:
    ~MeshRenderer() override = default;

private:
    MeshUserNodeOf<Object> m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_SharedMesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
    bool m_BatchingDisabled = false;
    bool m_HasWind = false;
};
