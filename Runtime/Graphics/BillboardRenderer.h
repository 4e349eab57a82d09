#pragma once
// BillboardRenderer (class 227): one billboard asset drawn at its game object,
// sized by the object's scale and turned by its yaw, with the group material
// and batch mesh of the billboard batch manager. Runs of billboard renderers
// of one material draw as dynamic batches through the manager. A registry of
// the renderers by asset hands them the manager's material and mesh before
// each camera renders.

#include "Runtime/Graphics/BillboardAsset.h"
#include "Runtime/Graphics/Renderer.h"

class Camera;
class Mesh;

class BillboardRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(BillboardRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    // Vertex and index totals a merged run stays within.
    static constexpr int kMaxRunVertices = 65535;
    static constexpr int kMaxRunIndices = 32001;

    explicit BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterialID(int) const override { return PPtr<Material>(m_Material); }
    void UpdateRenderer() override;
    void AddToScene() override;
    void RemoveFromScene() override;

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Material != nullptr; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override;

    PPtr<BillboardAsset> GetBillboard() const { return m_Billboard; }
    // Registered renderers move their reference to the new asset.
    void SetBillboard(PPtr<BillboardAsset> billboard);
    Material* GetCurrentMaterial() const { return m_Material; }
    Mesh* GetCurrentMesh() const { return m_Mesh; }
    void SetCurrentMaterialAndMesh(Material* material, Mesh* mesh)
    {
        m_Material = material;
        m_Mesh = mesh;
    }
    bool IsRegistered() const { return m_Registered; }
    float GetWidthScale() const { return m_WidthScale; }
    float GetHeightScale() const { return m_HeightScale; }
    float GetYaw() const { return m_Yaw; }
    // The tree wind's first value, handed to the shader with each instance.
    float GetWindValue() const { return m_Fourth; }
    void SetWindValue(float value) { m_Fourth = value; }

protected:
    ~BillboardRenderer() override = default;

private:
    void Register();
    void Unregister();
    // The per-draw values and the mesh of one billboard drawn alone.
    void DrawAlone(const ChannelAssigns& channels) const;

    PPtr<BillboardAsset> m_Billboard;
    bool m_Registered = false;
    Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
    float m_WidthScale = 1.0f;
    float m_HeightScale = 1.0f;
    float m_Yaw = 0.0f;
    float m_Fourth = 0.0f;
};

// Before each camera renders: drops records without renderers and hands each
// record's renderers the manager's current material and mesh when they changed.
namespace BillboardRegistry
{
void OnBeforeCameraRender(Camera& camera, float&, float&, float&);
}
