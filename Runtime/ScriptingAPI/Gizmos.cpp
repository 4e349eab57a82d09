/*
 * Empty bodies for the gizmo calls, so that scripts which draw gizmos or set their color still
 * run, with no effect.
 */
#include "Runtime/ScriptingAPI/Gizmos.h"

namespace TavixEngine
{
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
