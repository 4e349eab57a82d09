/*
 * Turns one macro list into both compile-time and run-time descriptions of the math and
 * value-wrapper calls. Expanding TAVIX_INTERNAL_CALLS with a macro that declares a struct gives a
 * type per call, which carries the signature and the key to the place where InternalCall names it.
 * The same facts are offered as plain data: GetInternalCallTable returns the rows and reports
 * their number through count, and RegisterAllInternalCalls goes through them in list order. Every
 * line of the list but the last ends in a backslash, so a // comment inside the list would swallow
 * the entries after it.
 */
#pragma once
// The table of internal calls: every engine function that the managed
// scripting interface calls by name, once, with its binding key and its
// implementation (whose type is the C++ signature). RegisterAllInternalCalls
// registers each under the key's text before '('; a managed caller reaches one
// only through InternalCall(Entry), which binds the key on first use.
//
// Order: classes by their path after "TavixEngine." ignoring letter case; in
// a class by the full name of the managed return type ("System.Void" included),
// then by method name, both ordinal. An area's calls join the table when the
// area has its engine side; the table holds no stubs.

#include "Runtime/Scripting/InternalCall.h"
#include "Runtime/ScriptingAPI/MathInternalCalls.h"
#include "Runtime/ScriptingAPI/ValueWrappers.h"

// X(Entry, implementation, "binding key")
#define TAVIX_INTERNAL_CALLS(X)                                                                    \
    X(AnimationCurve_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::AnimationCurve_Cleanup,    \
      "TavixEngine.AnimationCurve::Cleanup()")                                                     \
    X(AnimationCurve_Init, ::TavixEngine::ValueWrapperInternalCalls::AnimationCurve_Init,          \
      "TavixEngine.AnimationCurve::Init(TavixEngine.Keyframe[])")                                  \
    X(Bounds_INTERNAL_CALL_Internal_Contains,                                                      \
      ::TavixEngine::MathInternalCalls::Bounds_INTERNAL_CALL_Internal_Contains,                    \
      "TavixEngine.Bounds::INTERNAL_CALL_Internal_Contains(TavixEngine.Bounds&,"                   \
      "TavixEngine.Vector3&)")                                                                     \
    X(Bounds_INTERNAL_CALL_Internal_IntersectRay,                                                  \
      ::TavixEngine::MathInternalCalls::Bounds_INTERNAL_CALL_Internal_IntersectRay,                \
      "TavixEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(TavixEngine.Ray&,"                  \
      "TavixEngine.Bounds&,System.Single&)")                                                       \
    X(Bounds_INTERNAL_CALL_Internal_SqrDistance,                                                   \
      ::TavixEngine::MathInternalCalls::Bounds_INTERNAL_CALL_Internal_SqrDistance,                 \
      "TavixEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(TavixEngine.Bounds&,"                \
      "TavixEngine.Vector3&)")                                                                     \
    X(Bounds_INTERNAL_CALL_Internal_GetClosestPoint,                                               \
      ::TavixEngine::MathInternalCalls::Bounds_INTERNAL_CALL_Internal_GetClosestPoint,             \
      "TavixEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint(TavixEngine.Bounds&,"            \
      "TavixEngine.Vector3&)")                                                                     \
    X(Gradient_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::Gradient_Cleanup,                \
      "TavixEngine.Gradient::Cleanup()")                                                           \
    X(Gradient_Init, ::TavixEngine::ValueWrapperInternalCalls::Gradient_Init,                      \
      "TavixEngine.Gradient::Init()")                                                              \
    X(GUIStyle_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Cleanup,                \
      "TavixEngine.GUIStyle::Cleanup()")                                                           \
    X(GUIStyle_Init, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Init,                      \
      "TavixEngine.GUIStyle::Init()")                                                              \
    X(Matrix4x4_INTERNAL_CALL_Invert,                                                              \
      ::TavixEngine::MathInternalCalls::Matrix4x4_INTERNAL_CALL_Invert,                            \
      "TavixEngine.Matrix4x4::INTERNAL_CALL_Invert(TavixEngine.Matrix4x4&,"                        \
      "TavixEngine.Matrix4x4&)")                                                                   \
    X(Matrix4x4_get_isIdentity, ::TavixEngine::MathInternalCalls::Matrix4x4_get_isIdentity,        \
      "TavixEngine.Matrix4x4::get_isIdentity()")                                                   \
    X(Matrix4x4_INTERNAL_CALL_Inverse,                                                             \
      ::TavixEngine::MathInternalCalls::Matrix4x4_INTERNAL_CALL_Inverse,                           \
      "TavixEngine.Matrix4x4::INTERNAL_CALL_Inverse(TavixEngine.Matrix4x4&)")                      \
    X(Matrix4x4_INTERNAL_CALL_TRS, ::TavixEngine::MathInternalCalls::Matrix4x4_INTERNAL_CALL_TRS,  \
      "TavixEngine.Matrix4x4::INTERNAL_CALL_TRS(TavixEngine.Vector3&,TavixEngine.Quaternion&,"     \
      "TavixEngine.Vector3&)")                                                                     \
    X(Matrix4x4_INTERNAL_CALL_Transpose,                                                           \
      ::TavixEngine::MathInternalCalls::Matrix4x4_INTERNAL_CALL_Transpose,                         \
      "TavixEngine.Matrix4x4::INTERNAL_CALL_Transpose(TavixEngine.Matrix4x4&)")                    \
    X(Matrix4x4_Ortho, ::TavixEngine::MathInternalCalls::Matrix4x4_Ortho,                          \
      "TavixEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,"      \
      "System.Single,System.Single)")                                                              \
    X(Matrix4x4_Perspective, ::TavixEngine::MathInternalCalls::Matrix4x4_Perspective,              \
      "TavixEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,"              \
      "System.Single)")                                                                            \
    X(Quaternion_INTERNAL_CALL_AngleAxis,                                                          \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_AngleAxis,                        \
      "TavixEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,TavixEngine.Vector3&)")       \
    X(Quaternion_INTERNAL_CALL_Internal_FromEulerRad,                                              \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_Internal_FromEulerRad,            \
      "TavixEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(TavixEngine.Vector3&)")         \
    X(Quaternion_INTERNAL_CALL_Inverse,                                                            \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_Inverse,                          \
      "TavixEngine.Quaternion::INTERNAL_CALL_Inverse(TavixEngine.Quaternion&)")                    \
    X(Quaternion_INTERNAL_CALL_LookRotation,                                                       \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_LookRotation,                     \
      "TavixEngine.Quaternion::INTERNAL_CALL_LookRotation(TavixEngine.Vector3&,"                   \
      "TavixEngine.Vector3&)")                                                                     \
    X(Quaternion_INTERNAL_CALL_Slerp,                                                              \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_Slerp,                            \
      "TavixEngine.Quaternion::INTERNAL_CALL_Slerp(TavixEngine.Quaternion&,"                       \
      "TavixEngine.Quaternion&,System.Single)")                                                    \
    X(Quaternion_INTERNAL_CALL_Internal_ToEulerRad,                                                \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_Internal_ToEulerRad,              \
      "TavixEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(TavixEngine.Quaternion&)")        \
    X(RectOffset_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_Cleanup,            \
      "TavixEngine.RectOffset::Cleanup()")                                                         \
    X(RectOffset_Init, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_Init,                  \
      "TavixEngine.RectOffset::Init()")                                                            \
    X(SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal,                                  \
      ::TavixEngine::MathInternalCalls::                                                           \
          SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal,                              \
      "TavixEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal("         \
      "TavixEngine.Color&,TavixEngine.Rendering.SphericalHarmonicsL2&)")                           \
    X(SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal,                              \
      ::TavixEngine::MathInternalCalls::                                                           \
          SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal,                          \
      "TavixEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal("     \
      "TavixEngine.Vector3&,TavixEngine.Color&,TavixEngine.Rendering.SphericalHarmonicsL2&)")      \
    X(SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal,                                            \
      ::TavixEngine::MathInternalCalls::SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal,          \
      "TavixEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal("                   \
      "TavixEngine.Rendering.SphericalHarmonicsL2&)")                                              \
    X(Vector3_INTERNAL_CALL_Slerp, ::TavixEngine::MathInternalCalls::Vector3_INTERNAL_CALL_Slerp,  \
      "TavixEngine.Vector3::INTERNAL_CALL_Slerp(TavixEngine.Vector3&,TavixEngine.Vector3&,"        \
      "System.Single)")

// One entry type per internal call: the name a managed caller uses.
namespace InternalCalls
{
// Entry becomes a type name, so two list lines with the same Entry fail to compile as a
// redefinition. The implementation must be a function that is already declared, hence the includes
// above the list, and its name must not be overloaded, or decltype(&implementation) is ambiguous.
// Function is derived: for Matrix4x4_get_isIdentity it is a pointer to a function that takes a
// Matrix4x4& and returns bool, and it follows when the implementation's parameters change. The key
// is plain text and does not follow, so such a change needs the key edited by hand. Both members
// are usable without an object of the entry type.
#define TAVIX_INTERNAL_CALL_ENTRY(Entry, implementation, key)                                      \
    struct Entry                                                                                   \
    {                                                                                              \
        using Function = decltype(&implementation);                                                \
        static constexpr const char* kKey = key;                                                   \
    };
// Declares the entry structs. The macro ends each struct with its own semicolon, so list lines
// follow one another without a separator. A key written as several literals is joined by the
// compiler with nothing in between: the two pieces for Bounds_INTERNAL_CALL_Internal_Contains end
// up as one key whose parameters read "(TavixEngine.Bounds&,TavixEngine.Vector3&)", so the comma
// between them has to stand inside one of the pieces. Commas inside quotes do not split the
// macro's arguments. The helper macro is undefined right after this use, while
// TAVIX_INTERNAL_CALLS stays defined for further expansions.
TAVIX_INTERNAL_CALLS(TAVIX_INTERNAL_CALL_ENTRY)
#undef TAVIX_INTERNAL_CALL_ENTRY
}  // namespace InternalCalls

// A managed caller's call of a table entry: InternalCall(Matrix4x4_Ortho)(l, r, b, t, n, f).
#define InternalCall(Entry) TAVIX_INTERNAL_CALL(::InternalCalls::Entry)

// A table entry as data: its binding key and implementation.
struct InternalCallEntry
{
    // The full key, parameter types included, where '&' marks a parameter passed by reference.
    // Registration cuts it at '(', so "TavixEngine.Matrix4x4::get_isIdentity()" is registered as
    // "TavixEngine.Matrix4x4::get_isIdentity". Two overloads of one managed method would therefore
    // end up under the same registered name; the keys in the list all differ before the '('. The
    // key of an instance method leaves out the object it is called on: get_isIdentity has empty
    // parentheses here, yet its implementation takes the matrix as its self parameter.
    const char* key;
    // The implementation's address without its type, so that functions of different signatures fit
    // one array. A call through it needs a cast back to the exact signature, which is the Function
    // of the entry's type; calling with another signature is undefined behavior. For
    // Bounds_INTERNAL_CALL_Internal_IntersectRay that is a function of Ray&, Bounds& and float&
    // that returns bool. C++ has no implicit conversion from a function pointer to const void*, so
    // filling this field takes an explicit reinterpret_cast.
    const void* function;
};
// The table in its order.
const InternalCallEntry* GetInternalCallTable(size_t* count);

// Registers every entry of the table under its bare name, in table order.
void RegisterAllInternalCalls();
