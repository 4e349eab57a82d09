#pragma once
// RectTransform: the transform of user-interface objects. Besides the Transform
// values it holds a rectangle defined relative to the parent's rectangle by two
// anchors, an anchored position, a size delta and a pivot; from them it derives
// the local x and y (the pivot's place in the parent rectangle) and its own
// rectangle relative to the pivot, and keeps both up to date.

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Runtime/ObjectModel/Transform.h"

class RectTransform : public Transform
{
    TAVIX_DECLARE_OBJECT_CLASS(RectTransform, Transform)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit RectTransform(MemLabelIdentifier label, ObjectCreationMode mode);

    // Registers the former name "m_Position" of "m_AnchoredPosition" and the
    // handler of "OnTransformChanged".
    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    // Transform's reset, then the default anchors, pivot, position and size.
    void Reset() override;
    // A rect transform always counts as having change listeners.
    void SupportedMessagesDidChange(uint32_t mask) override;
    // Operation 1 (the component is being removed) broadcasts "OnRectTransformRemoved".
    void Deactivate(int operation) override;

    // The own rectangle relative to the pivot; computed first while all zero.
    const Rectf& GetRect();
    // The own rectangle in the parent's space. A parent that is no
    // RectTransform counts as an empty rectangle at the origin.
    Rectf CalculateParentSpaceRect();
    // The pivot's (x, y) in the parent's space, with the current local z.
    Vector3f CalculatePivotPosition();
    // Recomputes local x, y and the rect: bit 1 when the position changed, bit 2 when the rect did.
    int UpdateRect();
    // UpdateRect and, when the rect changed, the rect-transform descendants (each
    // changed child before its parent) and "OnRectTransformDimensionsChange".
    void UpdateRectTransform();
    void OnTransformChanged(int mask);
    // An animated value was written into a field: the next pending-change
    // flush notifies the layout.
    void SetPendingPositionChange() { AddPendingChanges(kPositionChanged); }

    // Keep-world re-parenting keeps the size and the world position.
    struct ParentChangeRecord
    {
        Rectf rect;
        Vector3f worldPosition;
    };
    ParentChangeRecord RecordBeforeParentChange();
    void RestoreAfterParentChange(const ParentChangeRecord& record);

    // Asks the managed side to re-apply the values it drives, through
    // g_RectTransformScriptCalls.
    void SendReapplyDrivenProperties();

    // Used by the canvas for the rect transform of a root canvas; they keep nothing.
    void SetDrivingObject(Object* driver) { (void)driver; }
    Object* GetDrivingObject() const { return nullptr; }
    void SetDrivenPropertyMask(uint32_t mask) { (void)mask; }

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each stores the value unless it approximately equals the stored one, then
    // updates the rectangles.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

protected:
    ~RectTransform() override = default;

private:
    friend void MergeTransformInto(Transform& from, Transform& to, bool copyValues);

    void SetValue(Vector2f& field, const Vector2f& value);
    static void UpdateChildRects(Transform& parent);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

// What the scripting interface (TavixScriptingAPI) fills in while the script
// runtime runs, empty otherwise.
struct RectTransformScriptCalls
{
    // Asks the managed side to re-apply the values it drives.
    void (*reapplyDrivenProperties)(RectTransform& rectTransform);
};
extern constinit CallTable<RectTransformScriptCalls> g_RectTransformScriptCalls;
