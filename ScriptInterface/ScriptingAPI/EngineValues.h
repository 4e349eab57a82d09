#pragma once
// The managed vectors and quaternion and the engine's math types of the same
// name have one layout; internal calls convert between them here.

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
inline Vector2f ToEngine(const Vector2& v)
{
    return Vector2f(v.x, v.y);
}
inline Vector2 FromEngine(const Vector2f& v)
{
    return Vector2{v.x, v.y};
}
inline Vector3f ToEngine(const Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Vector3 FromEngine(const Vector3f& v)
{
    return Vector3{v.x, v.y, v.z};
}
inline Quaternionf ToEngine(const Quaternion& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
inline Quaternion FromEngine(const Quaternionf& q)
{
    return Quaternion{q.x, q.y, q.z, q.w};
}
inline Rectf ToEngine(const Rect& r)
{
    return Rectf(r.m_XMin, r.m_YMin, r.m_Width, r.m_Height);
}
inline Rect FromEngine(const Rectf& r)
{
    Rect rect;
    rect.m_XMin = r.x;
    rect.m_YMin = r.y;
    rect.m_Width = r.width;
    rect.m_Height = r.height;
    return rect;
}
inline ColorRGBA ToEngine(const Color& c)
{
    return ColorRGBA(c.r, c.g, c.b, c.a);
}
// Each channel clamped to [0, 1], times 255, plus 0.5, truncated.
inline ColorRGBA32 ToEngineColor32(const Color& c)
{
    ColorRGBA32 out;
    ConvertColorToColor32(out, ColorRGBA(c.r, c.g, c.b, c.a));
    return out;
}
}  // namespace TavixEngine
