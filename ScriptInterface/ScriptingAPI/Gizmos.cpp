/*
 * Passes each gizmo call on to its internal call, whose definition here has an empty body, so
 * nothing is drawn and no colour is remembered. The public methods take vectors and colours by
 * value, which gives the reference parameters of the internal calls a local copy to bind to.
 */
#include "ScriptInterface/ScriptingAPI/Gizmos.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    InternalCall(Gizmos_INTERNAL_CALL_DrawLine)(from, to);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    InternalCall(Gizmos_INTERNAL_CALL_DrawWireSphere)(center, radius);
}

void Gizmos::DrawSphere(Vector3 center, float radius)
{
    InternalCall(Gizmos_INTERNAL_CALL_DrawSphere)(center, radius);
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    InternalCall(Gizmos_INTERNAL_CALL_DrawWireCube)(center, size);
}

void Gizmos::DrawIcon(Vector3 center, System::String* name)
{
    // The last argument is allowScaling, fixed to true because DrawIcon offers its caller no such
    // choice.
    InternalCall(Gizmos_INTERNAL_CALL_DrawIcon)(center, name, true);
}

void Gizmos::set_color(Color value)
{
    InternalCall(Gizmos_INTERNAL_set_color)(value);
}

namespace GizmosInternalCalls
{
void INTERNAL_CALL_DrawIcon(Vector3&, System::String*, bool)
{
}
void INTERNAL_CALL_DrawLine(Vector3&, Vector3&)
{
}
void INTERNAL_CALL_DrawSphere(Vector3&, float)
{
}
void INTERNAL_CALL_DrawWireCube(Vector3&, Vector3&)
{
}
void INTERNAL_CALL_DrawWireSphere(Vector3&, float)
{
}
void INTERNAL_set_color(Color&)
{
}
}  // namespace GizmosInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Gizmos, "TavixEngine", "TavixEngine", "Gizmos",
                                 GIZMOS_MEMBERS);
