/*
 * Implements the parts of Bounds, Ray, Plane and Rect that need the engine, unboxing or text, and
 * registers the four types with the scripting runtime. Bounds queries such as Contains hand a copy
 * of the box to an internal call, while Bounds::Intersects and Plane::Raycast are worked out here.
 * The Equals methods unbox their argument first, and the ToString methods fill a numbered format
 * text.
 */
#include "ScriptInterface/ScriptingAPI/Geometry.h"

#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine
{
namespace
{
// Both forms of Bounds::ToString place two texts with this one format text.
constexpr const char* kBoundsText = "Center: {0}, Extents: {1}";
}  // namespace

bool Bounds::Intersects(Bounds other) const
{
    Vector3 min = get_min();
    Vector3 max = get_max();
    Vector3 otherMin = other.get_min();
    Vector3 otherMax = other.get_max();
    // One axis with a gap settles it: x spans 0 to 2 and 3 to 5 fail on 2 >= 3, whatever y and z
    // hold.
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y &&
           max.y >= otherMin.y && min.z <= otherMax.z && max.z >= otherMin.z;
}

bool Bounds::Contains(Vector3 point) const
{
    // The engine gets a copy, so nothing it does to its argument can reach this const box.
    Bounds self = *this;
    return InternalCall(Bounds_INTERNAL_CALL_Internal_Contains)(self, point);
}

float Bounds::SqrDistance(Vector3 point) const
{
    Bounds self = *this;
    return InternalCall(Bounds_INTERNAL_CALL_Internal_SqrDistance)(self, point);
}

Vector3 Bounds::ClosestPoint(Vector3 point) const
{
    Bounds self = *this;
    return InternalCall(Bounds_INTERNAL_CALL_Internal_GetClosestPoint)(self, point);
}

bool Bounds::IntersectRay(Ray ray) const
{
    float distance;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(Ray ray, float& distance) const
{
    Bounds self = *this;
    return InternalCall(Bounds_INTERNAL_CALL_Internal_IntersectRay)(ray, self, distance);
}

bool Bounds::Equals(System::Object* other) const
{
    const Bounds* b = UnboxIf<Bounds>(other);
    // The null test must come first, as b is read right after it. Fields go through EqualsValue
    // here but through Vector3's == in operator==, so a change to one comparison does not carry
    // over to the other.
    return b != nullptr && m_Center.EqualsValue(b->m_Center) && m_Extents.EqualsValue(b->m_Extents);
}

System::String* Bounds::ToString() const
{
    return NewValueText(kBoundsText, {ToUTF8(m_Center.ToString()), ToUTF8(m_Extents.ToString())});
}

System::String* Bounds::ToString(System::String* format) const
{
    return NewValueText(kBoundsText,
                        {ToUTF8(m_Center.ToString(format)), ToUTF8(m_Extents.ToString(format))});
}

System::String* Ray::ToString() const
{
    return NewValueText("Origin: {0}, Dir: {1}",
                        {ToUTF8(m_Origin.ToString()), ToUTF8(m_Direction.ToString())});
}

bool Plane::Raycast(Ray ray, float& enter) const
{
    float denominator = Vector3::Dot(ray.m_Direction, m_Normal);
    // Tested before the division below, which a parallel ray would give a divisor at or near zero.
    if (Mathf::Approximately(denominator, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    // Solves normal · (origin + t * direction) + distance = 0 for t. With normal (0,1,0), distance
    // -2, origin (0,5,0) and direction (0,-1,0) it is (-5 + 2) / -1 = 3. A plane behind the origin
    // leaves a negative enter and answers false, as does an origin exactly on the plane, with 0.
    enter = (-Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance) / denominator;
    return enter > 0.0f;
}

bool Rect::Equals(System::Object* other) const
{
    const Rect* r = UnboxIf<Rect>(other);
    return r != nullptr && FloatEquals(m_XMin, r->m_XMin) && FloatEquals(m_YMin, r->m_YMin) &&
           FloatEquals(m_Width, r->m_Width) && FloatEquals(m_Height, r->m_Height);
}

System::String* Rect::ToString() const
{
    return NewValueText("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})",
                        {m_XMin, m_YMin, m_Width, m_Height});
}
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_REGISTRATION(Bounds, "TavixEngine", "TavixEngine", "Bounds", BOUNDS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Ray, "TavixEngine", "TavixEngine", "Ray", RAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Plane, "TavixEngine", "TavixEngine", "Plane", PLANE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Rect, "TavixEngine", "TavixEngine", "Rect", RECT_MEMBERS);
