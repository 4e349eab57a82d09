#pragma once
// The checks a script class adds to the add plan of a script component.

#include "Runtime/ObjectModel/GameObjectUtility.h"

// Refuses a script whose script asset is in a bad state or whose class allows
// one component per game object when one is there; plans the components that
// the class's attributes name and the game object lacks. A refusal writes error.
bool CheckAddScriptComponent(GameObject& gameObject, ScriptingClassPtr scriptClass,
                             ComponentPlan& addList, ComponentPlan& pending, EngineString* error);
