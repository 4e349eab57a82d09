#pragma once
// Projector (class 119): projects its material onto the renderers inside its
// frustum. While enabled on an active object it is a renderable of the render
// registry at its material's queue (2501 for the geometry queue 2000 or no
// material); a camera reaching that queue draws every pass of the material
// over each visible renderer it touches, with the projection ("_Projector"),
// distance ("_ProjectorDistance") and clip ("_ProjectorClip") matrices.

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Material;

struct ProjectorMatrices
{
    Matrix4x4f projection;  // M0: world to texture
    Matrix4x4f distance;    // M1: x = depth / far
    Matrix4x4f clip;        // M2: x = (depth - near) / (far - near)
    Matrix4x4f culling;     // M3: world to clip space
};

class Projector : public Behaviour, public Renderable
{
    TAVIX_DECLARE_OBJECT_CLASS(Projector, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Projector(MemLabelIdentifier label, ObjectCreationMode mode);

    // The former names of the orthographic fields.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The queue it draws at: the material's, 2501 for exactly 2000 or none.
    int GetRenderQueue() const;
    ProjectorMatrices ComputeMatrices() const;
    void RenderRenderable(const CullResults& results, ShaderGlobalState& globalState) override;

    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    uint32_t m_IgnoreLayers;
    PPtr<Material> m_Material;

protected:
    ~Projector() override = default;
};
