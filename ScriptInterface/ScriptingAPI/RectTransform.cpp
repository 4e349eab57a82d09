/*
 * Reads and writes the layout values of an engine rect transform and builds corner, edge and size
 * operations on top of them. Script methods go through InternalCall, and the functions in
 * RectTransformInternalCalls resolve the engine object and convert the values. The geometry
 * operations keep no layout state of their own: they read the current properties, compute, and
 * write back through the same setters, so a value needed from before a change must be read first.
 * Separately, one static delegate carries the engine's reapply notification to script handlers.
 */
#include "ScriptInterface/ScriptingAPI/RectTransform.h"

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
Rect RectTransform::get_rect()
{
    Rect value{};
    InternalCall(RectTransform_INTERNAL_get_rect)(this, value);
    return value;
}

TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, anchorMin)
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, anchorMax)
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, anchoredPosition)
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, sizeDelta)
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, pivot)

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* handler)
{
    // Combine returns the joined delegate, so the result has to be stored back; the field is null
    // until a handler is added.
    s_ReapplyDrivenProperties =
        ReapplyDrivenProperties::Combine(s_ReapplyDrivenProperties, handler);
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* handler)
{
    s_ReapplyDrivenProperties = ReapplyDrivenProperties::Remove(s_ReapplyDrivenProperties, handler);
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // Tested here as well as in the engine handler, because this method is also registered for
    // scripts and can be reached without that handler.
    if (s_ReapplyDrivenProperties != nullptr)
        s_ReapplyDrivenProperties->Invoke(driven);
}

namespace
{
Vector2 One(Vector2 v)
{
    return Vector2{1.0f - v.x, 1.0f - v.y};
}

bool HasFourCorners(System::ArrayOf<Vector3>* corners, const char* message)
{
    if (corners != nullptr && corners->get_Length() >= 4)
        return true;
    Debug::LogError(System::String::New(message));
    return false;
}
}  // namespace

// Moves the lower-left corner by d while the upper-right one stays: the size shrinks by d and the
// position shifts by d times (1 - pivot). With position 0, size 100 and pivot 0.5 the corner is at
// -50; a value of -30 makes d 20, size 80 and position 10, so the corners are at -30 and 50.
void RectTransform::set_offsetMin(Vector2 value)
{
    // The distance must be taken before the size is written, since it depends on the old size and
    // position.
    Vector2 d = value - (get_anchoredPosition() - Vector2::Scale(get_sizeDelta(), get_pivot()));
    set_sizeDelta(get_sizeDelta() - d);
    set_anchoredPosition(get_anchoredPosition() + Vector2::Scale(d, One(get_pivot())));
}

// The counterpart for the upper-right corner: the size grows by d and the position shifts by d
// times the pivot. With position 0, size 100 and pivot 0.25 the corners are at -25 and 75; a value
// of 95 gives size 120 and position 5, and the lower corner is still at -25.
void RectTransform::set_offsetMax(Vector2 value)
{
    Vector2 d =
        value - (get_anchoredPosition() + Vector2::Scale(get_sizeDelta(), One(get_pivot())));
    set_sizeDelta(get_sizeDelta() + d);
    set_anchoredPosition(get_anchoredPosition() + Vector2::Scale(d, get_pivot()));
}

void RectTransform::GetLocalCorners(System::ArrayOf<Vector3>* corners)
{
    if (!HasFourCorners(corners, "GetLocalCorners needs an array of at least four elements."))
        return;
    Rect r = get_rect();
    float x0 = r.m_XMin, y0 = r.m_YMin;
    float x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    Vector3* out = corners->Data();
    // A rectangle at (-50, -20) sized 100 by 40 gives (-50, -20), (-50, 20), (50, 20), (50, -20).
    out[0] = Vector3{x0, y0, 0.0f};
    out[1] = Vector3{x0, y1, 0.0f};
    out[2] = Vector3{x1, y1, 0.0f};
    out[3] = Vector3{x1, y0, 0.0f};
}

void RectTransform::GetWorldCorners(System::ArrayOf<Vector3>* corners)
{
    if (!HasFourCorners(corners, "GetWorldCorners needs an array of at least four elements."))
        return;
    // The local corners go into the caller's array and are then transformed in place. The check
    // above is needed although GetLocalCorners repeats it, because that method returns nothing to
    // tell the loop below that it refused the array.
    GetLocalCorners(corners);
    for (int32_t i = 0; i < 4; ++i)
        corners->Data()[i] = TransformPoint(corners->Data()[i]);
}

void RectTransform::AttachToParentEdge(Edge edge, float inset, float size)
{
    // Top and Bottom work on y (index 1), the other edges on x (index 0); the other axis keeps its
    // values.
    const int32_t axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool far = edge == Edge::Right || edge == Edge::Top;
    const float anchor = far ? 1.0f : 0.0f;
    Vector2 anchorMin = get_anchorMin();
    anchorMin.set_Item(axis, anchor);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.set_Item(axis, anchor);
    set_anchorMax(anchorMax);
    // Both anchors now coincide on this axis, so the parent contributes no stretch and the size
    // delta is the size itself.
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);
    Vector2 position = get_anchoredPosition();
    const float pivot = get_pivot().get_Item(axis);
    // The position places the pivot, not the edge. With inset 10, size 100 and pivot 0.5, a left
    // edge gives 60 and a right edge gives -60, which puts the right side 10 inside the parent.
    position.set_Item(axis, far ? -inset - (1.0f - pivot) * size : inset + size * pivot);
    set_anchoredPosition(position);
}

void RectTransform::SetSizeAlongAxis(Axis axis, float size)
{
    const auto i = static_cast<int32_t>(axis);
    Vector2 parentSize = GetParentRectSize();
    Vector2 sizeDelta = get_sizeDelta();
    // The anchors already stretch the rectangle by their span of the parent, so that part is
    // subtracted. Size 200 in a parent of 800 with anchors 0.25 and 0.75 stores 200 - 400 = -200.
    sizeDelta.set_Item(i, size - parentSize.get_Item(i) *
                                     (get_anchorMax().get_Item(i) - get_anchorMin().get_Item(i)));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentRectSize()
{
    Transform* parent = get_parent();
    // Only a live parent of exactly this class has a size to give, which also makes the cast below
    // valid. Otherwise the size is zero, and SetSizeAlongAxis then stores the requested size
    // unchanged.
    if (parent == nullptr || parent->GetScriptingClass() != GetScriptingClassStatic() ||
        !Object::op_Implicit(parent))
        return Vector2{0.0f, 0.0f};
    Rect r = static_cast<RectTransform*>(parent)->get_rect();
    return Vector2{r.m_Width, r.m_Height};
}

void DrivenRectTracker::Add(Object*, RectTransform*, int32_t)
{
}
void DrivenRectTracker::Clear()
{
}

namespace
{
void ReapplyDrivenPropertiesFromEngine(::RectTransform& rectTransform)
{
    // Without handlers there is no need to obtain a script object for the rect transform.
    if (RectTransform::s_ReapplyDrivenProperties == nullptr)
        return;
    RectTransform::SendReapplyDrivenProperties(
        static_cast<RectTransform*>(GetOrCreateScriptingObject(&rectTransform)));
}
}  // namespace

void InstallReapplyDrivenPropertiesHandler(bool installed)
{
    // Uninstalling puts a null entry in place of the handler.
    g_RectTransformScriptCalls.Install("TavixScriptingAPI",
                                       {installed ? &ReapplyDrivenPropertiesFromEngine : nullptr});
}

namespace RectTransformInternalCalls
{
namespace
{
::RectTransform& Self(RectTransform* self)
{
    return EngineSelf<::RectTransform>(self);
}
}  // namespace

void INTERNAL_get_rect(RectTransform* self, Rect& value)
{
    const Rectf& rect = Self(self).GetRect();
    value = Rect{rect.x, rect.y, rect.width, rect.height};
}

// The engine's setters keep a value that approximately equals the stored one
// and update the rectangles otherwise.
#define TAVIX_RECT_TRANSFORM_CALLS(name, Name)                                                     \
    void INTERNAL_get_##name(RectTransform* self, Vector2& value)                                  \
    {                                                                                              \
        value = FromEngine(Self(self).Get##Name());                                                \
    }                                                                                              \
    void INTERNAL_set_##name(RectTransform* self, Vector2& value)                                  \
    {                                                                                              \
        Self(self).Set##Name(ToEngine(value));                                                     \
    }
// Each line defines one getter and setter pair; the first name forms the internal call, the second
// the engine's Get and Set methods.
TAVIX_RECT_TRANSFORM_CALLS(anchorMin, AnchorMin)
TAVIX_RECT_TRANSFORM_CALLS(anchorMax, AnchorMax)
TAVIX_RECT_TRANSFORM_CALLS(anchoredPosition, AnchoredPosition)
TAVIX_RECT_TRANSFORM_CALLS(sizeDelta, SizeDelta)
TAVIX_RECT_TRANSFORM_CALLS(pivot, Pivot)
#undef TAVIX_RECT_TRANSFORM_CALLS
}  // namespace RectTransformInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RectTransform, "TavixEngine", "TavixEngine",
                                 "RectTransform", RECT_TRANSFORM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RectTransform::ReapplyDrivenProperties, "TavixEngine",
                                 "TavixEngine", "RectTransform/ReapplyDrivenProperties",
                                 REAPPLY_DRIVEN_PROPERTIES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::DrivenRectTracker, "TavixEngine", "TavixEngine",
                                 "DrivenRectTracker", DRIVEN_RECT_TRACKER_MEMBERS);

namespace TavixEngine
{
// Both enums are declared at namespace level in C++ and aliased inside the class, but their
// metadata names them as types nested in RectTransform.
TAVIX_MANAGED_ENUM_METADATA(RectTransformEdge, "TavixEngine", "TavixEngine", "RectTransform/Edge");
TAVIX_MANAGED_ENUM_METADATA(RectTransformAxis, "TavixEngine", "TavixEngine", "RectTransform/Axis");
}  // namespace TavixEngine
