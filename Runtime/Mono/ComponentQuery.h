#pragma once
// Finding components by managed type for scripts: one or all, on a game object
// alone, through its children or up through its parents, answered as a managed
// object, a new array, or written into a managed list. A requested engine type
// matches its engine class and derived classes; a requested script type matches
// script components whose script class is it or derives from it. Main thread.

#include <cstdint>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/Scripting/Scripting.h"

// Whether the component is a script component whose script class is klass or
// derives from it: what a query for a script type matches.
inline bool IsScriptComponentOf(const ComponentPair& pair, ScriptingClassPtr klass)
{
    if (pair.classID != ClassID(MonoBehaviour))
        return false;
    ScriptingClassPtr scriptClass = static_cast<MonoBehaviour*>(pair.component)->GetClass();
    return scriptClass != nullptr && ScriptingClassIsSubclassOf(scriptClass, klass);
}

struct ComponentQuery
{
    GameObject* gameObject = nullptr;
    ScriptingSystemTypeObjectPtr type = nullptr;  // must not be null
    // When set (a managed List<T>), the results are written into it.
    ScriptingObjectPtr resultList = nullptr;
    bool recursive = false;
    bool single = false;  // the first match, as one object
    bool includeInactive = false;
    int32_t direction = 0;    // 0: down through the children, 1: up through the parents
    bool typedArray = false;  // arrays of the requested class, else of TavixEngine.Component
};

// The match (single), a new array (no result list) or null (the list filled).
// A null type raises System.ArgumentException into the calling script.
ScriptingObjectPtr GetComponentsImplementation(const ComponentQuery& query);
// The first component of the type on the game object, active or not.
ScriptingObjectPtr GetComponentFastPathImpl(GameObject& gameObject,
                                            ScriptingSystemTypeObjectPtr type);
