/*
 * Keeps two parallel lists, world positions and the times they were recorded, and draws them as
 * one line strip. A transform message only sets m_Moved; UpdateRenderer then drops expired points,
 * records at most one new point and decides on autodestruction, and Render builds the strip from
 * what is left. m_Bounds is shared: UpdateRenderer grows it, Render replaces it, and
 * UpdateTransformInfo derives the world and local boxes from it. Both lists must be pushed and
 * popped together, or points would expire by another point's time.
 */
#include "Runtime/Graphics/TrailRenderer.h"

#include <cstring>
#include <limits>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(TrailRenderer);

namespace
{
constexpr auto kStoredSetting = FieldMetaFlags(kFieldScript);

// The five colours, stored as one "Gradient".
struct StoredTrailColors
{
    ColorRGBA32* colors;
    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[TrailRenderer::kColorCount] = {
            "m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < TrailRenderer::kColorCount; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};

void OnTrailTransformChanged(Object* receiver, int, MessageData&)
{
    // The cast is unchecked; it holds because InitializeClass registers this handler under
    // TrailRenderer's own class ID.
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
}
}  // namespace

void TrailRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(TrailRenderer), kOnTransformChanged, &OnTrailTransformChanged,
                           kMessageParameterInt);
}

TrailRenderer::TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererTrail, label, mode)
{
    // The line parameters refer to this object's own array, so colours changed later need no
    // second assignment.
    m_Parameters.colorTable = m_Colors;
    for (ColorRGBA32& color : m_Colors)
        color = ColorRGBA32(0, 0, 0, 0);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    // Lets the next UpdateRenderer record a starting point without waiting for a transform
    // message.
    m_Moved = true;
    m_Points.clear();
    m_Times.clear();
    for (int i = 0; i < kColorCount - 1; ++i)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[kColorCount - 1] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
}

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", kStoredSetting);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", kStoredSetting);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", kStoredSetting);
    StoredTrailColors colors{m_Colors};
    transfer.Transfer(colors, "m_Colors", kStoredSetting);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    // A trail that may destroy its object only counts trails had since then.
    if constexpr (TransferFunction::IsReading())
        if (!m_Autodestruct)
            m_HadTrail = false;
}
TAVIX_IMPLEMENT_TRANSFER(TrailRenderer);

void TrailRenderer::OnTransformChanged()
{
    SetTransformDirty();
    m_Moved = true;
}

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    const float now = float(GetTimeManager().GetCurTime());
    // Times are in ascending order, so the loop can stop at the first point still alive. With a
    // lifetime of 5 at time 12, a point from 6.9 goes and one from exactly 7 stays.
    while (!m_Times.empty() && now > m_Times.front() + m_Time)
    {
        m_Times.pop_front();
        m_Points.pop_front();
    }

    if (m_Moved)
    {
        const Vector3f p = GetGameObject().GetTransform()->GetPosition();
        const float minimum = m_MinVertexDistance;
        // Distance is measured from the last recorded point, not from the last update, so slow
        // movement adds up. With a minimum of 0.1, a step of 0.08 gives 0.0064 against 0.01 and is
        // skipped; a second one the same way gives 0.0256 and is recorded.
        if (m_Points.empty() || SqrMagnitude(m_Points.back() - p) > minimum * minimum)
        {
            m_Points.push_back(p);
            m_Times.push_back(now);
        }
        const float h = HalfWidth();
        const Vector3f& newest = m_Points.back();
        // This only ever widens the box; it shrinks again when Render replaces it after points
        // have expired.
        for (int axis = 0; axis < 3; ++axis)
        {
            if (newest[axis] - h < m_Bounds.min[axis])
                m_Bounds.min[axis] = newest[axis] - h;
            if (newest[axis] + h > m_Bounds.max[axis])
                m_Bounds.max[axis] = newest[axis] + h;
        }
        SetDirty();
    }

    // A strip needs two points. m_HadTrail keeps an object that has not yet left a trail from
    // being destroyed for having none.
    if (m_Points.size() > 1)
        m_HadTrail = true;
    else if (m_Autodestruct && m_HadTrail)
        DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);

    SetGameObjectActive(true);
    m_Moved = false;
}

void TrailRenderer::Render(int, const ChannelAssigns& channels)
{
    const int n = int(m_Points.size());
    if (n < 2)
        return;
    LinePointArray pointArray(n);
    Vector3f* points = pointArray.data();
    // Newest first; the head sits on the object even between recorded points.
    int i = 0;
    for (auto it = m_Points.rbegin(); it != m_Points.rend(); ++it)
        points[i++] = *it;
    // Overwrites the newest recorded point instead of adding one, so the count stays n: recorded
    // A, B, C are drawn as object, B, A.
    points[0] = GetGameObject().GetTransform()->GetPosition();

    const float inf = std::numeric_limits<float>::infinity();
    // Starts inverted, so the first point merged into it sets both corners.
    LineBounds scratch{Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)};
    DrawLineStrip(m_Parameters, points, n, scratch, m_CustomProperties, channels);

    const float h = HalfWidth();
    scratch.min -= Vector3f(h, h, h);
    scratch.max += Vector3f(h, h, h);
    if (std::memcmp(&scratch, &m_Bounds, sizeof(LineBounds)) != 0)
    {
        m_Bounds = scratch;
        SetDirty();
    }
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform* transform = GetGameObject().GetTransform();
    m_TransformInfo.worldMatrix = transform->GetLocalToWorldMatrix();
    m_TransformInfo.transformType = static_cast<uint32_t>(transform->GetTransformType());
    m_TransformInfo.worldAABB =
        AABB((m_Bounds.min + m_Bounds.max) * 0.5f, (m_Bounds.max - m_Bounds.min) * 0.5f);
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    InverseTransformAABB(m_TransformInfo.worldAABB, position, rotation, m_TransformInfo.localAABB);
}
