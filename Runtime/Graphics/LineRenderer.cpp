/*
 * Keeps a list of points and draws it as a camera-facing strip that is rebuilt for each draw.
 * Loading, Reset and SetPositions change the points, and UpdateTransformInfo derives the local and
 * world boxes from them. Render copies the points into world space and passes them to
 * DrawLineStrip, which builds the vertices for the current camera directly in the dynamic vertex
 * buffer. Whether the points are world positions or local ones decides both the conversion in
 * Render and which of the two boxes is computed first.
 */
#include "Runtime/Graphics/LineRenderer.h"

#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(LineRenderer);

namespace
{
constexpr auto kStoredSetting = FieldMetaFlags(kFieldScript);

// The stored part of the parameters: widths and colours.
struct StoredLineParameters
{
    // A reference, so reading through this wrapper writes straight into the renderer's parameters.
    // The pointers and the view matrix are set per draw and are not stored.
    LineParameters& params;
    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(params.startWidth, "startWidth", kStoredSetting);
        transfer.Transfer(params.endWidth, "endWidth", kStoredSetting);
        transfer.Transfer(params.startColor, "m_StartColor", kStoredSetting);
        transfer.Transfer(params.endColor, "m_EndColor", kStoredSetting);
    }
};
}  // namespace

void DrawLineStrip(LineParameters& params, const Vector3f* points, int n, LineBounds& bounds,
                   const PropertyBlock* block, const ChannelAssigns& channels)
{
    const Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    // Room for two vertices per point and no indices. If the buffer cannot provide it, the strip
    // is not drawn and params is still unchanged.
    if (!vbo.ReserveChunk(sizeof(LineStripVertex), uint32_t(2 * n), 0, kPrimitiveTriangleStrip,
                          &vertices, nullptr))
        return;
    params.output = static_cast<LineStripVertex*>(vertices);
    params.bounds = &bounds;
    params.viewMatrix = camera->GetWorldToCameraMatrix();
    BuildLineStrip(params, points, n);
    // The parameters outlive this call, but the chunk and possibly the bounds do not, so neither
    // pointer is left behind.
    params.output = nullptr;
    params.bounds = nullptr;
    vbo.CommitChunk(uint32_t(2 * n), 0);

    // The vertices are in view space. With camera-to-world as the world matrix, the device's usual
    // view transform brings them back to where they were built.
    device.SetWorldMatrix(camera->GetCameraToWorldMatrix());
    if (block != nullptr)
        ApplyPropertyBlock(device, *block);
    // Built on the first draw and shared by all later ones, as the vertex layout never changes.
    static CachedMeshVertexFormat s_Format{kLineStripChannelMask};
    vbo.DrawCommittedChunk(&channels,
                           s_Format.Get()->GetVertexDeclaration(channels.GetSourceMap()));
}

void LineRenderer::InitializeClass()
{
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

LineRenderer::LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererLine, label, mode), m_Positions(kMemRenderer)
{
    // Stays hidden until Reset or OnAfterLoad has given it points.
    SetVisible(false);
}

// The default is a white line of length 1 along z. Its two points are the fewest that Render
// draws, so it can be made visible at once.
void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.clear();
    m_Positions.push_back(Vector3f(0, 0, 0));
    m_Positions.push_back(Vector3f(0, 0, 1));
    m_Parameters.startColor = m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.viewMatrix.SetIdentity();
    SetVisible(true);
}

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", kStoredSetting);
    StoredLineParameters stored{m_Parameters};
    transfer.Transfer(stored, "m_Parameters", kStoredSetting);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}
TAVIX_IMPLEMENT_TRANSFER(LineRenderer);

void LineRenderer::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // The same limit as in Render: fewer than two points make no segment.
    SetVisible(m_Positions.size() >= 2);
    if ((mode & 1) == 0)
        SetDirty();
}

void LineRenderer::SetPositions(const Vector3f* points, size_t count)
{
    m_Positions.assign(points, points + count);
    SetDirty();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* transform = GetPlacementTransform();
    if (transform == nullptr)
        return;
    // The matrix is refreshed before the boxes, because the world box of local points is computed
    // from it below.
    if (m_TransformDirty)
    {
        m_TransformInfo.worldMatrix = transform->GetLocalToWorldMatrix();
        m_TransformInfo.transformType = static_cast<uint32_t>(transform->GetTransformType());
    }
    if (!m_BoundsDirty)
        return;
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f minimum(inf, inf, inf), maximum(-inf, -inf, -inf);
    for (const Vector3f& p : m_Positions)
        for (int axis = 0; axis < 3; ++axis)
        {
            minimum[axis] = std::min(minimum[axis], p[axis]);
            maximum[axis] = std::max(maximum[axis], p[axis]);
        }
    // Centre and half size: the default points (0, 0, 0) and (0, 0, 1) give centre (0, 0, 0.5) and
    // extent (0, 0, 0.5).
    const AABB box((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
    // The box is exact in the space the points are stored in; the other one is derived by
    // transforming it.
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = box;
        TransformAABB(box, transform->GetWorldToLocalMatrix(), m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = box;
        TransformAABB(box, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_BoundsDirty)
        SetDirty();
}

void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    const int n = int(m_Positions.size());
    if (n < 2)
        return;
    // Up to 165 points fit on the stack, as (1999 - 15) / 12 is 165 rounded down; longer lines use
    // a temporary allocation.
    LinePointArray pointArray(n);
    Vector3f* points = pointArray.data();
    // A null transform marks points that are already world positions and are copied as they are.
    const Transform* transform = m_UseWorldSpace ? nullptr : GetGameObject().GetTransform();
    for (int i = 0; i < n; ++i)
        points[i] = transform != nullptr ? transform->TransformPoint(m_Positions[size_t(i)])
                                         : m_Positions[size_t(i)];
    // DrawLineStrip needs a box to widen, but the result is dropped here: the renderer's own boxes
    // come from UpdateTransformInfo.
    LineBounds scratch{};
    DrawLineStrip(m_Parameters, points, n, scratch, m_CustomProperties, channels);
}
