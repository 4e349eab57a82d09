#pragma once
// Skybox (class 45): a camera's own sky material, looked up by the camera and
// registered nowhere. Skybox::RenderSkybox draws any sky material around a
// camera under a projection whose far plane is at infinity: face by face over
// a cube for six-sided materials, pass by pass over a tessellated sphere
// otherwise. Both meshes are made once and released at engine clean-up.

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Camera;
class Material;

// One sky vertex: position, white colour, texture coordinate (two of the
// three used by the cube).
struct SkyboxVertex
{
    Vector3f position;
    uint8_t color[4];
    float uv[3];
};

// The sky's world matrix and projection for a camera.
struct SkyboxTransform
{
    Matrix4x4f world;
    Matrix4x4f projection;
    bool setProjection;  // false in stereo: the eye projections stay
};

class Skybox : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Skybox, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Skybox(MemLabelIdentifier label, ObjectCreationMode mode);

    void AddToManager() override {}
    void RemoveFromManager() override {}

    // m_CustomSkybox when it resolves.
    Material* GetMaterial() const;

    // Draws the material around the camera; nothing for null.
    static void RenderSkybox(Material* material, const Camera& camera);
    static SkyboxTransform CalculateTransform(const Camera& camera);
    static void SetupSunAndAmbient();
    // At the current matrices: pass sixSidedPass (0 to 5: faces +Z -Z +X -X
    // +Y -Y) of a six-sided sky material over its cube face, or every sky
    // pass of another material over the sphere.
    static void DrawFaceOrSphere(Material& material, int sixSidedPass);
    static void ReleaseMeshes();

    // The 36 cube vertices (faces +Z -Z +X -X +Y -Y) and the 5040 sphere vertices.
    static void BuildCube(dynamic_array<SkyboxVertex>& vertices);
    static void BuildSphere(dynamic_array<SkyboxVertex>& vertices);

    PPtr<Material> m_CustomSkybox;

protected:
    ~Skybox() override = default;
};
