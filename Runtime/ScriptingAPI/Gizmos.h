#pragma once
// The internal calls of TavixEngine.Gizmos: the player draws no gizmos, so
// each returns at once.

#include "Runtime/ScriptingAPI/Color.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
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
