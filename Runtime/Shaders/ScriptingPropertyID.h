#pragma once
// A script's shader property name as a property ID.

#include <cstdint>

#include "Runtime/ObjectTypes/ScriptingTypes.h"

// -1 for a null string; otherwise the text interned as a property name.
int32_t ScriptingStringToPropertyID(ScriptingStringPtr name);
