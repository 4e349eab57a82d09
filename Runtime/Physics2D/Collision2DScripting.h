#pragma once
// The managed Collision2D that scripts receive with the 2D collision messages.

#include "Runtime/ObjectTypes/ScriptingTypes.h"

struct ContactPair2D;

// The record seen from the receiving side: side A while its swapped flag is
// set, else side B. The normals point from the other side towards the
// receiver, and the relative velocity is the receiver's minus the other's.
ScriptingObjectPtr CreateScriptingCollision2D(const ContactPair2D& pair);
