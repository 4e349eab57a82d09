/*
 * Holds the longer members of the three vector types: indexed access, normalising, interpolation,
 * boxed equality and text. Indexing goes through one checked helper, which treats the fields as an
 * array starting at x. The measuring methods build on the operators and magnitudes from the
 * header, so Distance, MoveTowards and Angle inherit its rounding and its zero-length rule. Slerp
 * leaves its arithmetic to an engine call. The registrations at the end publish each type with the
 * member list from the header.
 */
#include "ScriptInterface/ScriptingAPI/Vector.h"

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine
{
namespace
{
// The float of index in [0, count) from a vector's first component; any
// other index throws with the type's message.
float& ElementAt(float* first, int32_t count, int32_t index, const char* message)
{
    if (index < 0 || index >= count)
        ThrowIndexOutOfRange(message);
    // Steps from x to the later fields as if they were an array. The size and offset assertions in
    // Vector.h keep that valid: index 2 of a Vector3 lands on z, 8 bytes in.
    return first[index];
}

constexpr const char* kVector2IndexMessage = "Vector2 index out of range";
constexpr const char* kVector3IndexMessage = "Vector3 index out of range";
constexpr const char* kVector4IndexMessage = "Vector4 index out of range";
}  // namespace

float Vector2::get_Item(int32_t index) const
{
    // The cast lets the getter share the helper with the setter; the float is just read, so a
    // const vector stays unchanged.
    return ElementAt(const_cast<float*>(&x), 2, index, kVector2IndexMessage);
}

void Vector2::set_Item(int32_t index, float value)
{
    ElementAt(&x, 2, index, kVector2IndexMessage) = value;
}

float Vector2::Distance(Vector2 a, Vector2 b)
{
    return (a - b).get_magnitude();
}

void Vector2::Normalize()
{
    float m = get_magnitude();
    // Guards the division: a zero vector would otherwise become NaN. A NaN length fails the test
    // too and gives zero. (3, 4) has length 5 and becomes (0.6, 0.8).
    if (m > kVectorNormalizeThreshold)
        *this = *this / m;
    else
        *this = get_zero();
}

Vector2 Vector2::get_normalized() const
{
    // Works on a copy because Normalize overwrites its own object.
    Vector2 copy = *this;
    copy.Normalize();
    return copy;
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t)
{
    // Keeps the result between a and b: t = 2 ends at b and t = -1 stays at a.
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

bool Vector2::Equals(System::Object* other) const
{
    // A null result means there is no Vector2 to compare, which counts as unequal instead of
    // raising.
    const Vector2* v = UnboxIf<Vector2>(other);
    return v != nullptr && EqualsValue(*v);
}

System::String* Vector2::ToString() const
{
    return NewValueText("({0:F1}, {1:F1})", {x, y});
}

float Vector3::get_Item(int32_t index) const
{
    return ElementAt(const_cast<float*>(&x), 3, index, kVector3IndexMessage);
}

void Vector3::set_Item(int32_t index, float value)
{
    ElementAt(&x, 3, index, kVector3IndexMessage) = value;
}

float Vector3::Distance(Vector3 a, Vector3 b)
{
    return Magnitude(a - b);
}

Vector3 Vector3::Normalize(Vector3 v)
{
    float m = Magnitude(v);
    if (m > kVectorNormalizeThreshold)
        return v / m;
    return get_zero();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t)
{
    // Unlike Lerp, passes t on without clamping it here.
    return InternalCall(Vector3_INTERNAL_CALL_Slerp)(a, b, t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    Vector3 d = target - current;
    float m = Magnitude(d);
    // Returning target itself avoids overshoot and a rounding residue on arrival. The zero test
    // matters for a negative step, where the first test fails and d / m would divide by zero. From
    // x = 0 to x = 10 with step 3 the result is x = 3.
    if (m <= maxDistanceDelta || m == 0.0f)
        return target;
    return current + d / m * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength)
{
    // Comparing squares spares the root for vectors already short enough. (3, 4, 0) with limit 2
    // gives 25 > 4 and becomes (1.2, 1.6, 0).
    if (SqrMagnitude(v) > maxLength * maxLength)
        return Normalize(v) * maxLength;
    return v;
}

float Vector3::Angle(Vector3 from, Vector3 to)
{
    // Rounding can push the product of two unit vectors just past 1, where acos returns NaN; the
    // clamp prevents it. A zero-length input normalises to zero, so its cosine is 0 and the angle
    // 90.
    float cosine = Mathf::Clamp(Dot(Normalize(from), Normalize(to)), -1.0f, 1.0f);
    return std::acos(cosine) * 57.2957802f;
}

bool Vector3::Equals(System::Object* other) const
{
    const Vector3* v = UnboxIf<Vector3>(other);
    return v != nullptr && EqualsValue(*v);
}

System::String* Vector3::ToString() const
{
    return NewValueText("({0:F1}, {1:F1}, {2:F1})", {x, y, z});
}

System::String* Vector3::ToString(System::String* format) const
{
    // Each float is formatted with the caller's format first, so the outer pattern just places
    // finished text.
    std::string f = ToUTF8(format);
    return NewValueText("({0}, {1}, {2})",
                        {FormatFloat(x, f), FormatFloat(y, f), FormatFloat(z, f)});
}

float Vector4::get_Item(int32_t index) const
{
    return ElementAt(const_cast<float*>(&x), 4, index, kVector4IndexMessage);
}

void Vector4::set_Item(int32_t index, float value)
{
    ElementAt(&x, 4, index, kVector4IndexMessage) = value;
}

bool Vector4::EqualsValue(const Vector4& other) const
{
    return FloatEquals(x, other.x) && FloatEquals(y, other.y) && FloatEquals(z, other.z) &&
           FloatEquals(w, other.w);
}

bool Vector4::Equals(System::Object* other) const
{
    const Vector4* v = UnboxIf<Vector4>(other);
    return v != nullptr && EqualsValue(*v);
}

System::String* Vector4::ToString() const
{
    return NewValueText(kFourFloatsText, {x, y, z, w});
}
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_REGISTRATION(Vector2, "TavixEngine", "TavixEngine", "Vector2", VECTOR2_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Vector3, "TavixEngine", "TavixEngine", "Vector3", VECTOR3_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Vector4, "TavixEngine", "TavixEngine", "Vector4", VECTOR4_MEMBERS);
