/*
 * Draws a material over the visible renderers that a projection frustum touches, as an extra pass
 * on top of their normal drawing. AddToManager registers the object with the render registry at
 * the queue from GetRenderQueue, and RenderRenderable then does the drawing. It takes its matrices
 * from ComputeMatrices, which relies on the clip planes and sizes that CheckConsistency has
 * corrected. The fields are public, so a value written directly stays uncorrected until
 * CheckConsistency runs.
 */
#include "Runtime/Graphics/Projector.h"

#include <cmath>

#include "Foundation/Math/Plane.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/StoredBitField.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

TAVIX_IMPLEMENT_CLASS(Projector);

namespace
{
// Keeps the sign; zero counts as positive.
float AwayFromZero(float value)
{
    const float kMinimum = 0.00000001f;
    // Values below the minimum keep their sign but grow to it: -1e-9 becomes -1e-8. A NaN fails
    // both comparisons and becomes the positive minimum.
    if (std::fabs(value) >= kMinimum)
        return value;
    return value < 0.0f ? -kMinimum : kMinimum;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

// The identity with its first row (0, 0, 1, 0): x' = z.
Matrix4x4f DepthToX()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

// A missing material, shader or runtime shader counts as not ignoring projectors, so such a slot
// is still drawn on.
bool IgnoresProjectors(const Material* material)
{
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Shadron::RuntimeShader* runtime =
        shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->ignoreProjector;
}
}  // namespace

// Reset repeats these defaults, so a change to one belongs in the other too. Reset leaves
// m_Material as it is.
Projector::Projector(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_NearClipPlane(0.1f), m_FarClipPlane(100.0f), m_FieldOfView(60.0f),
      m_AspectRatio(1.0f), m_Orthographic(false), m_OrthographicSize(10.0f), m_IgnoreLayers(0)
{
}

void Projector::InitializeClass()
{
    RegisterRenamedField("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterRenamedField("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        // An orthographic projector may have a negative near plane or a far plane below the near
        // one; only the gap is enforced, on the side where far already lies. Near 5 and far 4.995
        // give far 4.99.
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f
                                                              : m_NearClipPlane + 0.01f;
    }
    else
    {
        // Near is settled first because the limit for far is built on it: 0 and 0 become 0.01 and
        // 0.02.
        if (m_NearClipPlane < 0.01f)
            m_NearClipPlane = 0.01f;
        if (m_FarClipPlane < m_NearClipPlane + 0.01f)
            m_FarClipPlane = m_NearClipPlane + 0.01f;
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kFieldScript);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kFieldScript);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kFieldScript);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", kFieldScript);
    // The mask is transferred through a local wrapper, so it must be copied back afterwards or a
    // value just read would be lost.
    StoredBitField ignore{m_IgnoreLayers};
    transfer.Transfer(ignore, "m_IgnoreLayers");
    m_IgnoreLayers = ignore.m_Bits;
}
TAVIX_IMPLEMENT_TRANSFER(Projector);

int Projector::GetRenderQueue() const
{
    const Material* material = m_Material;
    const int queue = material != nullptr ? material->GetActualRenderQueue() : 2000;
    return queue == 2000 ? 2501 : queue;
}

void Projector::AddToManager()
{
    RenderRegistry& registry = GetRenderRegistry();
    // Removing first keeps a repeated call from registering the projector twice. The queue is
    // handed over as a plain number, so a later change of material or queue needs another call to
    // take effect.
    registry.RemoveRenderCallback(this);
    registry.AddRenderCallback(this, GetRenderQueue());
}

void Projector::RemoveFromManager()
{
    // The registry may already be gone, in which case there is nothing to undo.
    if (RenderRegistry* registry = GetRenderRegistryPtr())
        registry->RemoveRenderCallback(this);
}

ProjectorMatrices Projector::ComputeMatrices() const
{
    // Without a game object or transform the projector sits at the origin and looks along +z.
    Matrix4x4f view;
    view.SetIdentity();
    if (const GameObject* gameObject = GetGameObjectPtr())
        if (const Transform* transform = gameObject->GetTransform())
            view = transform->GetWorldToLocalMatrixNoScale();

    const float nearPlane = m_NearClipPlane, farPlane = m_FarClipPlane;
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        const float width = m_AspectRatio * m_OrthographicSize;
        projection.SetOrtho(-width, width, -m_OrthographicSize, m_OrthographicSize, nearPlane,
                            farPlane);
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, nearPlane, farPlane);

    ProjectorMatrices m;
    // Each factor is multiplied on the right, so the last one, the view, acts on a point first.
    // Halving x and y before the projection and adding 0.5 after it maps -1..1 to 0..1 once
    // divided by w: the left edge gives 0, the right edge 1. The z flip is needed because the
    // projector looks along its local +z, while the projection expects -z.
    m.projection.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
    m.projection *= projection;
    m.projection *= Scale(1.0f, 1.0f, -1.0f);
    m.projection *= Scale(0.5f, 0.5f, 1.0f);
    m.projection *= view;

    const float invFar = 1.0f / farPlane;
    // Depth is moved into x, where the shader can use it as a texture coordinate: with far 100, a
    // point at depth 25 gets 0.25.
    m.distance = DepthToX();
    m.distance *= Scale(invFar, invFar, invFar);
    m.distance *= view;

    const float invRange = 1.0f / (farPlane - nearPlane);
    m.clip = DepthToX();
    m.clip *= Scale(invRange, invRange, invRange);
    Matrix4x4f toNear;
    toNear.SetTranslate(Vector3f(-nearPlane, -nearPlane, -nearPlane));
    // The shift sits next to the view so that near is subtracted before scaling. With near 10 and
    // far 110, depth 35 gives 25 / 100 = 0.25.
    m.clip *= toNear;
    m.clip *= view;

    // Leaves out the 0..1 mapping, since the plane extraction needs plain clip space.
    m.culling = projection;
    m.culling *= Scale(1.0f, 1.0f, -1.0f);
    m.culling *= view;
    return m;
}

void Projector::RenderRenderable(const CullResults& results, ShaderGlobalState& globalState)
{
    Material* material = m_Material;
    if (material == nullptr || results.replacementShader != nullptr)
        return;
    const Camera* camera = GetRenderRegistry().GetCurrentCamera();
    const GameObject* gameObject = GetGameObjectPtr();
    // The camera's mask is tested against the projector's own layer; the 31 keeps the shift within
    // 32 bits.
    if (camera == nullptr || gameObject == nullptr ||
        (camera->GetCullingMask() & (1u << (gameObject->GetLayer() & 31))) == 0)
        return;
    Shader* shader = material->GetShader();
    const Shadron::RuntimeShader* runtime =
        shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return;
    const int passCount = int(runtime->subShaders[0]->passes.size());

    GfxDevice& device = GetGfxDevice();
    // Drawing below replaces the world matrix, so both matrices are put back at the end. The
    // returns above come before any change and need no restoring.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    const ProjectorMatrices matrices = ComputeMatrices();
    Plane planes[6];
    ExtractProjectionPlanes(matrices.culling, planes);

    for (const VisibleNode& node : results.visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || !IntersectAABBFrustum(node.transformInfo.worldAABB, planes))
            continue;
        if ((m_IgnoreLayers & (1u << (renderer->GetLayer() & 31))) != 0)
            continue;
        // Has to come before the world matrix is read, or a moved renderer would be drawn with its
        // old placement.
        renderer->RefreshTransformInfo();  // only when marked dirty
        const TransformInfo& info = renderer->GetTransformInfo();

        // Multiplying by the world matrix lets the shader apply the result to object-space
        // vertices directly. The product is built in a copy because the projector's matrix is
        // needed again for the next renderer.
        Matrix4x4f value = matrices.projection;
        value *= info.worldMatrix;
        device.GetBuiltinMatrix(kShaderMatProjector) = value;
        value = matrices.distance;
        value *= info.worldMatrix;
        device.GetBuiltinMatrix(kShaderMatProjectorDistance) = value;
        value = matrices.clip;
        value *= info.worldMatrix;
        device.GetBuiltinMatrix(kShaderMatProjectorClip) = value;
        SetObjectMatrix(device, info.worldMatrix, int(info.transformType));

        for (int pass = 0; pass < passCount; ++pass)
        {
            const ChannelAssigns* channels =
                material->SetPassWithShader(pass, shader, globalState, 0);
            // A pass that yields no channels is skipped; the remaining passes still draw.
            if (channels == nullptr)
                continue;
            for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            {
                if (IgnoresProjectors(renderer->GetMaterialID(slot)))
                    continue;
                renderer->Render(renderer->GetSubsetIndex(slot), *channels);
            }
        }
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
