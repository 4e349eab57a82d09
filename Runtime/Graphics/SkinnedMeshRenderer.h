#pragma once
// SkinnedMeshRenderer: the renderer of a mesh deformed by bones. So far it is
// its stored settings and its mesh, which an Animator's binding reads for the
// mesh's root bone; skinning and drawing are not built (it draws nothing).

#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Utilities/DynamicArray.h"

class Mesh;
class Transform;

class SkinnedMeshRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    // "m_LodMesh" is the earlier name of "m_Mesh"; the blend-shape weights'
    // animation binding is made (and freed by the cleanup).
    static void InitializeClass();
    static void CleanupClass();

    void Render(int, const ChannelAssigns&) override {}

    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    // The mesh, loaded when needed; null without one.
    Mesh* GetMesh() const;

    // Blend-shape channel weights: 0 for a channel past the stored weights or
    // the mesh's channels. Setting a channel past the stored weights grows
    // them to the mesh's channel count; a channel the mesh lacks is an error.
    float GetBlendShapeWeight(uint32_t channel) const;
    void SetBlendShapeWeight(uint32_t channel, float weight);

protected:
    ~SkinnedMeshRenderer() override = default;

private:
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones;
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB::zero;
    bool m_DirtyAABB = true;
};
