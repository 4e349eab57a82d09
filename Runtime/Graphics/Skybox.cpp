/*
 * Draws a sky around a camera and builds the two static meshes it is drawn on. RenderSkybox places
 * the mesh through CalculateTransform, publishes the sun through SetupSunAndAmbient, then sends a
 * six-pass unlit material to the cube, one pass per face, and any other material to the sphere.
 * DrawFaceOrSphere makes the same choice of mesh but leaves matrices and light values to its
 * caller. In both paths a pass is set on the material first, and the channels it returns decide
 * how the vertex buffer is bound. The meshes live in file-level state, built by the first pass
 * that draws with them and kept until ReleaseMeshes.
 */
#include "Runtime/Graphics/Skybox.h"

#include <cmath>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/ObjectDrawState.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

TAVIX_IMPLEMENT_CLASS(Skybox);

namespace
{
// The channels both meshes carry. DrawSky masks the shader's request with this, so a shader that
// also asks for normals gets a declaration without them.
constexpr uint32_t kSkyboxChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// A non-null buffer doubles as the "already built" mark that GetMesh tests. The format comes from
// the mesh format manager and is not released here.
struct SkyMesh
{
    VertexBuffer* buffer = nullptr;
    uint32_t vertexCount = 0;
    MeshVertexFormat* format = nullptr;
};
SkyMesh s_Cube;
SkyMesh s_Sphere;

SkyboxVertex MakeVertex(const Vector3f& position, float u, float v, float w)
{
    SkyboxVertex vertex;
    vertex.position = position;
    vertex.color[0] = vertex.color[1] = vertex.color[2] = vertex.color[3] = 255;
    vertex.uv[0] = u;
    vertex.uv[1] = v;
    vertex.uv[2] = w;
    return vertex;
}

// On the unit sphere, the texture coordinate its position.
SkyboxVertex SphereVertex(const Vector3f& direction)
{
    const Vector3f p = Normalize(direction);
    return MakeVertex(p, p.x, p.y, p.z);
}

// Averages two unit vectors and pushes the result back out to radius 1: (0,1,0) and (1,0,0)
// average to (0.5, 0.5, 0), which becomes (0.707, 0.707, 0). Opposite vectors would average to
// zero and have no direction, but triangle corners here start 90 degrees apart and only get
// closer.
Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    return Normalize((a + b) * 0.5f);
}

struct Triangle
{
    Vector3f a, b, c;
};

// Replaces one triangle by three, adding detail in height. The edge with the smallest height
// difference, p to q, stays whole while the other two are halved, so no points are added along the
// edge that runs most nearly level.
void SplitAtHorizon(const Triangle& t, dynamic_array<Triangle>& out)
{
    const float ab = std::fabs(t.b.y - t.a.y);
    const float bc = std::fabs(t.b.y - t.c.y);
    const float ca = std::fabs(t.c.y - t.a.y);
    Vector3f p, q, r;
    // Each choice is a rotation of (a, b, c), so the winding is kept. The comparisons are strict,
    // so a tie for the smallest difference falls through to the edge from c to a.
    if (ab < bc && ab < ca)
        p = t.a, q = t.b, r = t.c;
    else if (ab > bc && bc < ca)
        p = t.b, q = t.c, r = t.a;
    else
        p = t.c, q = t.a, r = t.b;
    const Vector3f a = Midpoint(r, p);
    const Vector3f b = Midpoint(r, q);
    out.push_back({r, a, b});
    // What is left below the tip is the quad a, p, q, b. It is cut along its shorter diagonal,
    // which avoids long thin triangles.
    if (SqrMagnitude(b - p) > SqrMagnitude(a - q))
    {
        out.push_back({a, p, q});
        out.push_back({b, a, q});
    }
    else
    {
        out.push_back({b, a, p});
        out.push_back({b, p, q});
    }
}

// Made on first use; a mesh with a buffer is kept.
SkyMesh& GetMesh(SkyMesh& mesh, bool sphere)
{
    // Once built, the sphere flag has no further effect, so each SkyMesh must be asked for with
    // the same flag every time.
    if (mesh.buffer != nullptr)
        return mesh;
    dynamic_array<SkyboxVertex> vertices(kMemTempAlloc);
    if (sphere)
        Skybox::BuildSphere(vertices);
    else
        Skybox::BuildCube(vertices);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat,
                                                uint8_t(sphere ? 3 : 2)};
    // The sphere uploads 12 bytes of position, 4 of colour and 12 of texture coordinate, 28 in
    // all. The cube stops after two coordinates, at 24. The offsets above and the strides the
    // callers give DrawSky must agree with these numbers.
    const size_t stride = sphere ? 28 : 24;
    dynamic_array<uint8_t> bytes(vertices.size() * stride, kMemTempAlloc);
    // Copies only the first stride bytes of each vertex. For the cube that drops uv[2], which
    // works because it is the last member of SkyboxVertex.
    for (size_t i = 0; i < vertices.size(); ++i)
        std::memcpy(bytes.data() + i * stride, &vertices[i], stride);
    GfxDevice& device = GetGfxDevice();
    mesh.buffer = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(mesh.buffer, 0, 0, bytes.size(), bytes.data(), 0);
    mesh.vertexCount = uint32_t(vertices.size());
    mesh.format = GetMeshVertexFormatManager().GetFormat(layout);
    return mesh;
}

void DrawSky(SkyMesh& mesh, const ChannelAssigns& channels, uint32_t firstVertex,
             uint32_t vertexCount, uint32_t stride)
{
    if (mesh.buffer == nullptr || mesh.format == nullptr)
        return;
    VertexStreamSource stream;
    stream.buffer = mesh.buffer;
    stream.stride = stride;
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    VertexDeclaration* declaration =
        mesh.format->GetVertexDeclaration(channels.GetSourceMap() & kSkyboxChannels);
    GetGfxDevice().DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, &channels);
}

bool IsProgramPass(const Shadron::Pass& pass)
{
    return pass.kind == Shadron::kPassKindNormal;
}

void DrawSixSidedPass(Material& material, Shader& shader, Shadron::SubShader& subShader, int face)
{
    // A subshader may hold fewer passes than the cube has faces; such a face is left undrawn.
    if (face >= int(subShader.passes.size()) || !IsProgramPass(*subShader.passes[size_t(face)]))
        return;
    const ChannelAssigns* channels = material.SetPassWithShader(
        face, &shader, GetShaderGlobalState(), shader.GetActiveSubShaderIndex());
    if (channels == nullptr)
        return;
    // The pass index is also the face index. Face 2 starts at vertex 12 and draws vertices 12 to
    // 17, the +X side in BuildCube's table, so the order of that table and the material's passes
    // are tied together.
    DrawSky(GetMesh(s_Cube, false), *channels, uint32_t(face) * 6, 6, 24);
}

void DrawPasses(Material& material, Shader& shader, Shadron::SubShader& subShader)
{
    for (int i = 0; i < int(subShader.passes.size()); ++i)
    {
        const Shadron::Pass& pass = *subShader.passes[size_t(i)];
        const int mode = pass.lightMode;
        // Passes with another light mode, such as shadow or additive ones, are passed over, since
        // the sky is drawn once with at most the main light.
        if (mode != Shadron::kLightModeAlways && mode != Shadron::kLightModeVertex &&
            mode != Shadron::kLightModeForwardBase)
            continue;
        if (!IsProgramPass(pass))
            continue;
        const ChannelAssigns* channels = material.SetPassWithShader(
            i, &shader, GetShaderGlobalState(), shader.GetActiveSubShaderIndex());
        if (channels == nullptr)
            continue;
        // Fetched only after the pass has been set, so the sphere is not built for a material that
        // has nothing to draw.
        SkyMesh& sphere = GetMesh(s_Sphere, true);
        DrawSky(sphere, *channels, 0, sphere.vertexCount, 28);
    }
}
}  // namespace

Skybox::Skybox(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
}

template <class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kFieldScript);
}
TAVIX_IMPLEMENT_TRANSFER(Skybox);

Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::BuildCube(dynamic_array<SkyboxVertex>& vertices)
{
    // Per face: the six corners as (x, y, z; u, v).
    static const float kFaces[6][6][5] = {
        {{-1, 1, 1, 0, 1},
         {1, 1, 1, 1, 1},
         {1, -1, 1, 1, 0},
         {-1, 1, 1, 0, 1},
         {1, -1, 1, 1, 0},
         {-1, -1, 1, 0, 0}},
        {{1, 1, -1, 0, 1},
         {-1, 1, -1, 1, 1},
         {-1, -1, -1, 1, 0},
         {1, 1, -1, 0, 1},
         {-1, -1, -1, 1, 0},
         {1, -1, -1, 0, 0}},
        {{1, 1, 1, 0, 1},
         {1, 1, -1, 1, 1},
         {1, -1, -1, 1, 0},
         {1, 1, 1, 0, 1},
         {1, -1, -1, 1, 0},
         {1, -1, 1, 0, 0}},
        {{-1, 1, -1, 0, 1},
         {-1, 1, 1, 1, 1},
         {-1, -1, 1, 1, 0},
         {-1, 1, -1, 0, 1},
         {-1, -1, 1, 1, 0},
         {-1, -1, -1, 0, 0}},
        {{-1, 1, -1, 0, 1},
         {1, 1, -1, 1, 1},
         {1, 1, 1, 1, 0},
         {-1, 1, -1, 0, 1},
         {1, 1, 1, 1, 0},
         {-1, 1, 1, 0, 0}},
        {{-1, -1, 1, 0, 1},
         {1, -1, 1, 1, 1},
         {1, -1, -1, 1, 0},
         {-1, -1, 1, 0, 1},
         {1, -1, -1, 1, 0},
         {-1, -1, -1, 0, 0}},
    };
    // Corners are repeated instead of indexed, so every face is a self-contained run of six
    // vertices that can be drawn alone.
    vertices.clear();
    for (const auto& face : kFaces)
        for (const auto& v : face)
            vertices.push_back(MakeVertex(Vector3f(v[0], v[1], v[2]), v[3], v[4], 0.0f));
}

void Skybox::BuildSphere(dynamic_array<SkyboxVertex>& vertices)
{
    const Vector3f top(0, 1, 0), bottom(0, -1, 0);
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), pz(0, 0, 1), nz(0, 0, -1);
    dynamic_array<Triangle> triangles(kMemTempAlloc);
    // An octahedron with four faces above the horizon and four below, all wound the same way.
    for (const Triangle& t :
         {Triangle{top, nz, px}, Triangle{top, px, pz}, Triangle{top, pz, nx},
          Triangle{top, nx, nz}, Triangle{bottom, px, nz}, Triangle{bottom, pz, px},
          Triangle{bottom, nx, pz}, Triangle{bottom, nz, nx}})
        triangles.push_back(t);

    dynamic_array<Triangle> next(kMemTempAlloc);
    // Each round turns a triangle into four, keeping its winding: 8, 32, 128, then 512 triangles.
    for (int pass = 0; pass < 3; ++pass)
    {
        next.clear();
        for (const Triangle& t : triangles)
        {
            const Vector3f ab = Midpoint(t.a, t.b);
            const Vector3f ac = Midpoint(t.a, t.c);
            const Vector3f bc = Midpoint(t.b, t.c);
            next.push_back({t.a, ab, ac});
            next.push_back({ab, t.b, bc});
            next.push_back({bc, ac, ab});
            next.push_back({t.c, ac, bc});
        }
        triangles.swap(next);
    }
    // Two further rounds refine the band near the horizon, first where |y| is at most 0.5, then
    // 0.25. All three corners must lie in the band: heights 0.3, 0.1 and 0.1 are split in the
    // first round, while 0.6, 0.4 and 0.4 are kept as they are.
    for (int k = 0; k < 2; ++k)
    {
        const float threshold = std::pow(0.5f, float(k + 1));
        next.clear();
        for (const Triangle& t : triangles)
        {
            if (std::fabs(t.a.y) <= threshold && std::fabs(t.b.y) <= threshold &&
                std::fabs(t.c.y) <= threshold)
                SplitAtHorizon(t, next);
            else
                next.push_back(t);
        }
        triangles.swap(next);
    }
    vertices.clear();
    vertices.reserve(triangles.size() * 3);
    for (const Triangle& t : triangles)
    {
        vertices.push_back(SphereVertex(t.a));
        vertices.push_back(SphereVertex(t.b));
        vertices.push_back(SphereVertex(t.c));
    }
}

SkyboxTransform Skybox::CalculateTransform(const Camera& camera)
{
    SkyboxTransform result;
    const Vector3f position = camera.GetPosition();
    Matrix4x4f translation, scale;
    translation.SetTranslate(position);
    if (camera.GetStereoEnabled())
    {
        // The eye projections are kept in stereo, so the mesh has to fit inside the real far
        // plane. 0.57735026 is one over the square root of three, the factor that brings a cube
        // corner back to unit distance. With a far plane of 1000, s is about 571.6 and the corners
        // lie 990 away.
        const float s = camera.GetFar() * 0.99f * 0.57735026f;
        scale.SetScale(Vector3f(s, s, s));
        result.world = translation;
        result.world *= scale;
        result.projection.SetIdentity();
        result.setProjection = false;
        return result;
    }
    const float nearPlane = camera.GetNear() * 0.01f;
    const float s = camera.GetFar() * 10.0f;
    scale.SetScale(Vector3f(s, s, s));
    result.world = translation;
    result.world *= scale;
    if (camera.GetOrthographic())
        result.projection.SetIdentity();
    else
        result.projection = camera.CalculateProjectionMatrixWithNear(nearPlane);
    // These entries replace the depth terms. For a perspective camera, a point at distance d gets
    // a depth of 0.999999 - 1.999999 * nearPlane / d: -1 at the near plane, and approaching
    // 0.999999 far away. It stays just under 1, so the far plane never cuts the mesh, even at ten
    // times the camera's far distance.
    result.projection.Get(2, 2) = -0.999999f;
    result.projection.Get(3, 2) = -1.0f;
    result.projection.Get(2, 3) = -1.999999f * nearPlane;
    result.setProjection = true;
    return result;
}

// Each link from settings to transform may be null; the sky then gets a default direction of -Z
// and a black sun.
void Skybox::SetupSunAndAmbient()
{
    GfxDevice& device = GetGfxDevice();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const Light* sun = settings != nullptr ? settings->GetSunLight() : nullptr;
    const GameObject* sunObject = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
    const Transform* sunTransform = sunObject != nullptr ? sunObject->GetTransform() : nullptr;
    Vector4f direction(0.0f, 0.0f, -1.0f, 0.0f);
    Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
    if (sunTransform != nullptr)
    {
        const Vector3f d = RotateVectorByQuat(sunTransform->GetRotation(), Vector3f(0, 0, -1));
        direction = Vector4f(d.x, d.y, d.z, 0.0f);
        // Inside a reflection probe render the direction is still set but the colour stays zero,
        // so the sun adds no light to the captured sky.
        if (GetProbeRenderDepth() == 0)
        {
            const ColorRGBA& c = sun->GetFinalColor();
            color = Vector4f(c.r, c.g, c.b, c.a);
        }
    }
    device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0) = direction;
    device.GetBuiltinVector(kShaderVecMainLightColor0) = color;
    device.DisableLights(0);
    BatchRenderer batch;
    // Zero coefficients clear whatever ambient light an earlier draw left behind for the sky's
    // shaders.
    const float zero[kSHCoefficientCount] = {};
    SetSHCoefficientsInPropertyBlock(batch, zero);
    if (batch.HasPendingValues())
        batch.Flush();
}

void Skybox::RenderSkybox(Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Created before the matrices are changed and in scope until the function returns, the early
    // return below included.
    SavedDeviceMatrices saved(device);
    const SkyboxTransform transform = CalculateTransform(camera);
    device.SetWorldMatrix(transform.world);
    if (transform.setProjection)
        device.SetProjectionMatrix(transform.projection);
    SetupSunAndAmbient();

    Shader* shader = material->GetShader();
    Shadron::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // The world matrix and the sun values have already been set by this point, even when nothing
    // gets drawn.
    if (runtime == nullptr || runtime->subShaders.empty())
        return;
    Shadron::SubShader& subShader = runtime->GetActiveSubShader();
    // Six passes alone are not enough: a material with six passes of which any is lit goes to the
    // sphere.
    if (material->GetPassCount() == 6 && !runtime->anyLitPass)
        for (int face = 0; face < 6; ++face)
            DrawSixSidedPass(*material, *shader, subShader, face);
    else
        DrawPasses(*material, *shader, subShader);
}

// For a sphere material sixSidedPass is ignored and the whole sphere is drawn on every call, so a
// caller looping over six faces would draw it six times.
void Skybox::DrawFaceOrSphere(Material& material, int sixSidedPass)
{
    Shader* shader = material.GetShader();
    Shadron::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return;
    Shadron::SubShader& subShader = runtime->GetActiveSubShader();
    if (material.GetPassCount() == 6 && !runtime->anyLitPass)
        DrawSixSidedPass(material, *shader, subShader, sixSidedPass);
    else
        DrawPasses(material, *shader, subShader);
}

void Skybox::ReleaseMeshes()
{
    // Buffers can only be deleted through a live device. The records are reset either way, so the
    // next GetMesh call builds anew instead of using a stale pointer.
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        for (SkyMesh* mesh : {&s_Cube, &s_Sphere})
            if (mesh->buffer != nullptr)
                device.DeleteVertexBuffer(mesh->buffer);
    }
    s_Cube = SkyMesh();
    s_Sphere = SkyMesh();
}
