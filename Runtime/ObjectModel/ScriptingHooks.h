#pragma once
// What the object model asks of the script runtime for the managed wrappers
// of engine objects. The scripting layer (TavixScripting) installs these when
// it starts and empties them when it stops; without them no wrapper exists.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"

class Object;
struct ScriptingObject;

struct ScriptingHooks
{
    // A garbage-collector handle that keeps the object alive, and its release.
    uint32_t (*gcHandleNewPinned)(ScriptingObject* object);
    void (*gcHandleFree)(uint32_t handle);
    // The wrapper's fields: the instance ID and the engine object it stands for.
    void (*setWrapperInstanceID)(ScriptingObject* wrapper, int instanceID);
    void (*setWrapperObject)(ScriptingObject* wrapper, Object* object);
};

extern constinit CallTable<ScriptingHooks> g_ScriptingHooks;
