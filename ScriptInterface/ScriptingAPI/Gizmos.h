#pragma once
// TavixEngine.Gizmos: debug shapes and icons. The player draws no gizmos, so
// each internal call returns at once; the managed side passes value types by
// reference, as the calls take them.

#include "Kits/ClassLibrary/SystemObject.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
#define GIZMOS_MEMBERS(X)                                                                          \
    X(Methods, DrawLine, DrawWireSphere, DrawSphere, DrawWireCube, DrawIcon, set_color)

class Gizmos : public System::Object
{
    TAVIX_MANAGED_CLASS(Gizmos, System::Object)

    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);
    // The icon scales with its distance.
    static void DrawIcon(Vector3 center, System::String* name);
    static void set_color(Color value);

    TAVIX_MANAGED_MEMBERS(GIZMOS_MEMBERS)
};

namespace GizmosInternalCalls
{
void INTERNAL_CALL_DrawIcon(Vector3& center, System::String* name, bool allowScaling);
void INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to);
void INTERNAL_CALL_DrawSphere(Vector3& center, float radius);
void INTERNAL_CALL_DrawWireCube(Vector3& center, Vector3& size);
void INTERNAL_CALL_DrawWireSphere(Vector3& center, float radius);
void INTERNAL_set_color(Color& value);
}  // namespace GizmosInternalCalls
}  // namespace TavixEngine
