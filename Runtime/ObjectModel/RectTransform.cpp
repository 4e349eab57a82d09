/*
 * Turns anchors, anchored position, size delta and pivot into a rectangle and a local position,
 * and pushes size changes down the hierarchy. Setters and loading go through UpdateRectTransform,
 * which calls UpdateRect and goes on to the children and the dimension message only when m_Rect
 * changed. Control also runs backwards: a position set from outside arrives in OnTransformChanged
 * and is folded into the anchored position. For a keep-world parent change,
 * RecordBeforeParentChange must run before the switch and RestoreAfterParentChange after it.
 */
#include "Runtime/ObjectModel/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(RectTransform);

namespace
{
bool ApproximatelyEqual(float a, float b)
{
    // The absolute tolerance 0.00008 rules until a value exceeds 80 in size; beyond that the
    // relative part takes over, so at 1000 differences below 0.001 count as equal.
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 0.00008f);
}

bool IsRectTransform(const Transform& transform)
{
    return IsDerivedFromClassID(transform.GetClassID(), ClassID(RectTransform));
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(data.GetData<int>());
}
}  // namespace

void RectTransform::InitializeClass()
{
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    RegisterMessageHandler(ClassID(RectTransform), kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
}

RectTransform::RectTransform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Transform(label, mode), m_Rect(0.0f, 0.0f, 0.0f, 0.0f), m_AnchorMin(0.5f, 0.5f),
      m_AnchorMax(0.5f, 0.5f), m_AnchoredPosition(0.0f, 0.0f), m_SizeDelta(100.0f, 100.0f),
      m_Pivot(0.5f, 0.5f)
{
    SetHasChangeListeners(true);
}

void RectTransform::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // m_Rect is not serialized, so it and the local x and y are derived here from the fields just
    // loaded.
    UpdateRectTransform();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Super::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::SupportedMessagesDidChange(uint32_t)
{
    SetHasChangeListeners(true);
}

void RectTransform::Deactivate(int operation)
{
    if (operation == kWillDestroySingleComponentDeactivate)
    {
        MessageData data;
        BroadcastMessage(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

const Rectf& RectTransform::GetRect()
{
    // All zeros stands for "not computed yet". A rectangle whose size really is zero also matches
    // and is recomputed on each call.
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateRect();
    return m_Rect;
}

Rectf RectTransform::CalculateParentSpaceRect()
{
    Transform* parent = GetParent();
    Rectf p = parent != nullptr && IsRectTransform(*parent)
                  ? static_cast<RectTransform*>(parent)->GetRect()
                  : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // Anchors are fractions of the parent rectangle. With a parent of x -200 and width 400,
    // anchors 0 and 1, size delta -20, pivot 0.5 and anchored position 0, x is -200 + 10 = -190
    // and the width 400 - 20 = 380: an inset of 10 on both sides.
    float minX = p.x + p.width * m_AnchorMin.x;
    float minY = p.y + p.height * m_AnchorMin.y;
    float maxX = p.x + p.width * m_AnchorMax.x;
    float maxY = p.y + p.height * m_AnchorMax.y;
    return Rectf(minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y,
                 maxX - minX + m_SizeDelta.x, maxY - minY + m_SizeDelta.y);
}

Vector3f RectTransform::CalculatePivotPosition()
{
    Rectf r = CalculateParentSpaceRect();
    // The size delta cancels out here: the pivot lies at the anchored position plus the point that
    // the pivot fraction picks between the two anchors.
    return Vector3f(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, GetLocalPosition().z);
}

int RectTransform::UpdateRect()
{
    Rectf r = CalculateParentSpaceRect();
    float pivotX = r.x + r.width * m_Pivot.x;
    float pivotY = r.y + r.height * m_Pivot.y;
    int result = 0;
    if (GetLocalPosition().x != pivotX || GetLocalPosition().y != pivotY)
    {
        SetLocalPositionXYWithoutNotification(pivotX, pivotY);
        AddPendingChanges(kPositionChanged);
        // Carries bit 64: the handler ignores the position change it causes.
        SendTransformChanged(kPositionChanged | kChangedByEngine);
        result |= 1;
    }
    // Relative to the pivot, the rectangle depends on size and pivot alone: width 100 and pivot
    // 0.5 give x -50 wherever it lies. A pure move therefore normally leaves bit 2 clear, and the
    // children need no update.
    Rectf rect(r.x - pivotX, r.y - pivotY, r.width, r.height);
    if (rect != m_Rect)
    {
        m_Rect = rect;
        result |= 2;
    }
    return result;
}

void RectTransform::UpdateChildRects(Transform& parent)
{
    for (int i = 0; i < parent.GetChildrenCount(); ++i)
    {
        Transform& child = parent.GetChild(i);
        if (!IsRectTransform(child))
            continue;
        RectTransform& rect = static_cast<RectTransform&>(child);
        // UpdateRect has already moved the child if needed. Its descendants depend only on its
        // rectangle, so an unchanged one ends the walk here; a child whose two anchors coincide
        // keeps its size when the parent is resized.
        if ((rect.UpdateRect() & 2) == 0)
            continue;
        UpdateChildRects(rect);
        MessageData data;
        rect.SendMessage(kOnRectTransformDimensionsChange, data);
    }
}

void RectTransform::UpdateRectTransform()
{
    if ((UpdateRect() & 2) == 0)
        return;
    UpdateChildRects(*this);
    MessageData data;
    SendMessage(kOnRectTransformDimensionsChange, data);
}

void RectTransform::OnTransformChanged(int mask)
{
    if ((mask & kParentChanged) != 0)
    {
        UpdateRectTransform();
        return;
    }
    // Only a position change made from outside the rectangle logic moves the anchored position.
    if ((mask & (kPositionChanged | kChangedByEngine | kSiblingOrderChanged)) != kPositionChanged)
        return;
    // The fields still describe the old place, so the difference is the outside move. With
    // anchored x 10 and a pivot at 10, setting local x to 25 gives 10 + 15 = 25, and the following
    // update finds the position already in place.
    Vector3f pivot = CalculatePivotPosition();
    const Vector3f& local = GetLocalPosition();
    SetAnchoredPosition(m_AnchoredPosition + Vector2f(local.x - pivot.x, local.y - pivot.y));
}

RectTransform::ParentChangeRecord RectTransform::RecordBeforeParentChange()
{
    return ParentChangeRecord{GetRect(), GetPosition()};
}

void RectTransform::RestoreAfterParentChange(const ParentChangeRecord& record)
{
    // Measures the size that the old size delta gives under the new parent. Size is anchor span
    // plus size delta, so adding the difference restores it: recorded width 100 against 180 now
    // lowers the size delta by 80.
    UpdateRect();
    m_SizeDelta = m_SizeDelta +
                  Vector2f(record.rect.width - m_Rect.width, record.rect.height - m_Rect.height);
    // Puts the pivot where the corrected size and the old anchored position place it, so that the
    // world error below is measured from there.
    UpdateRect();
    Vector3f e = record.worldPosition - GetPosition();
    const Transform* space = GetParent() != nullptr ? GetParent() : this;
    Matrix4x4f w = space->GetWorldToLocalMatrix();
    // The error is a difference of two points, so only the matrix's 3x3 part applies and its
    // translation is left out. The z row is not needed, as the anchored position has no z.
    m_AnchoredPosition.x += w.Get(0, 0) * e.x + w.Get(0, 1) * e.y + w.Get(0, 2) * e.z;
    m_AnchoredPosition.y += w.Get(1, 0) * e.x + w.Get(1, 1) * e.y + w.Get(1, 2) * e.z;
    UpdateRectTransform();
}

constinit CallTable<RectTransformScriptCalls> g_RectTransformScriptCalls{
    "RectTransformScriptCalls"};

void RectTransform::SendReapplyDrivenProperties()
{
    if (auto reapplyDrivenProperties = g_RectTransformScriptCalls->reapplyDrivenProperties)
        reapplyDrivenProperties(*this);
}

void RectTransform::SetValue(Vector2f& field, const Vector2f& value)
{
    // Field is one of this object's own members. The early return spares near-equal writes the
    // recomputation and the messages; a change on one axis stores both.
    if (ApproximatelyEqual(field.x, value.x) && ApproximatelyEqual(field.y, value.y))
        return;
    field = value;
    UpdateRectTransform();
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetValue(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetValue(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetValue(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetValue(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetValue(m_Pivot, value);
}

template <class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
}

TAVIX_IMPLEMENT_TRANSFER(RectTransform);
