#pragma once
// The navigation crowd as scripts reach it: every agent in the crowd sent to
// one place through the crowd's move request.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// Asks the crowd to move each of its agents to the point; returns how many
// took it (0 without a navigation manager or crowd).
int32_t SendCrowdAgentsTo(Vector3 target);
}  // namespace TavixEngine
