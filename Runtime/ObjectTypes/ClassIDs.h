#pragma once
// Class IDs of the engine's classes, generated from ClassIDTable.def.
// ClassID(GameObject) is 1, ClassID(Transform) is 4, and so on.

enum ClassIDType : int
{
    CLASS_Undefined = -1,
#define CLASS_ROW(id, name, base, abstract, registeredBy, callbacks) CLASS_##name = id,
#include "Runtime/ObjectTypes/ClassIDTable.def"
#undef CLASS_ROW
};

#define ClassID(name) CLASS_##name

// Class IDs run from 0 to 302: the registry's tables have room for exactly these.
enum
{
    kClassIDCount = 303
};
