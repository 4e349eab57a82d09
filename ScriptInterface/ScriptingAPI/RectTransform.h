#pragma once
// TavixEngine.RectTransform: the transform of user-interface objects. Its
// layout values (anchors, anchored position, size delta, pivot) and the
// rectangle derived from them live in the engine object; each property is one
// internal call. The geometry operations over them run on the script side.

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace TavixEngine
{
// RectTransform.Edge and RectTransform.Axis.
enum class RectTransformEdge : int32_t
{
    Left = 0,
    Right = 1,
    Top = 2,
    Bottom = 3,
};
TAVIX_MANAGED_ENUM(RectTransformEdge)
enum class RectTransformAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};
TAVIX_MANAGED_ENUM(RectTransformAxis)

#define RECT_TRANSFORM_MEMBERS(X)                                                                  \
    X(Methods, get_rect, get_anchorMin, set_anchorMin, get_anchorMax, set_anchorMax,               \
      get_anchoredPosition, set_anchoredPosition, get_sizeDelta, set_sizeDelta, get_pivot,         \
      set_pivot)                                                                                   \
    X(StaticAt, "reapplyDrivenProperties", &s_ReapplyDrivenProperties, kScriptingFieldPrivate)     \
    X(Event, reapplyDrivenProperties)                                                              \
    X(Method, SendReapplyDrivenProperties, kScriptingMethodPrivate)                                \
    X(Methods, set_offsetMin, set_offsetMax, GetLocalCorners, GetWorldCorners, AttachToParentEdge, \
      SetSizeAlongAxis)                                                                            \
    X(Method, GetParentRectSize, kScriptingMethodPrivate)

class RectTransform : public Transform
{
    TAVIX_MANAGED_CLASS(RectTransform, Transform)

    using Edge = RectTransformEdge;
    using Axis = RectTransformAxis;

#define REAPPLY_DRIVEN_PROPERTIES_MEMBERS(X)                                                       \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    // Raised with a rect transform whose driven values must be applied again.
    class ReapplyDrivenProperties final
        : public System::TypedDelegate<ReapplyDrivenProperties, void(RectTransform* driven)>
    {
        TAVIX_MANAGED_CLASS(ReapplyDrivenProperties, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(REAPPLY_DRIVEN_PROPERTIES_MEMBERS)
    };
    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* handler);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* handler);
    // Called by the engine after a rect transform's after-load step.
    static void SendReapplyDrivenProperties(RectTransform* driven);

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // Move the lower-left or upper-right corner to the offset from its anchor.
    void set_offsetMin(Vector2 value);
    void set_offsetMax(Vector2 value);
    // The first four elements become the rectangle's corners, clockwise from
    // the bottom left, in local or world space. A null array or one of fewer
    // than four elements logs an error and is left alone.
    void GetLocalCorners(System::ArrayOf<Vector3>* corners);
    void GetWorldCorners(System::ArrayOf<Vector3>* corners);
    // Anchors the rectangle to an edge of its parent, inset from it, with the size across it.
    void AttachToParentEdge(Edge edge, float inset, float size);
    // Gives the rectangle that size along the axis, whatever its anchors stretch.
    void SetSizeAlongAxis(Axis axis, float size);

    static inline ReapplyDrivenProperties* s_ReapplyDrivenProperties;

    TAVIX_MANAGED_MEMBERS(RECT_TRANSFORM_MEMBERS)

private:
    Vector2 GetParentRectSize();
};

#define DRIVEN_RECT_TRACKER_MEMBERS(X)                                                             \
    X(Native, uint8_t, m_Unused)                                                                   \
    X(Methods, Add, Clear)

// Records which properties of which rect transforms a layout component drives;
// it has no effect at run time.
struct DrivenRectTracker
{
    TAVIX_MANAGED_STRUCT(DrivenRectTracker)

    void Add(Object* driver, RectTransform* rectTransform, int32_t drivenProperties);
    void Clear();

    TAVIX_MANAGED_MEMBERS(DRIVEN_RECT_TRACKER_MEMBERS)
};

// Installs the engine's reapply handler while the script runtime runs.
void InstallReapplyDrivenPropertiesHandler(bool installed);

namespace RectTransformInternalCalls
{
void INTERNAL_get_rect(RectTransform* self, Rect& value);
void INTERNAL_get_anchorMin(RectTransform* self, Vector2& value);
void INTERNAL_set_anchorMin(RectTransform* self, Vector2& value);
void INTERNAL_get_anchorMax(RectTransform* self, Vector2& value);
void INTERNAL_set_anchorMax(RectTransform* self, Vector2& value);
void INTERNAL_get_anchoredPosition(RectTransform* self, Vector2& value);
void INTERNAL_set_anchoredPosition(RectTransform* self, Vector2& value);
void INTERNAL_get_sizeDelta(RectTransform* self, Vector2& value);
void INTERNAL_set_sizeDelta(RectTransform* self, Vector2& value);
void INTERNAL_get_pivot(RectTransform* self, Vector2& value);
void INTERNAL_set_pivot(RectTransform* self, Vector2& value);
}  // namespace RectTransformInternalCalls
}  // namespace TavixEngine
