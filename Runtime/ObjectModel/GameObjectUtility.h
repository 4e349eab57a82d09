#pragma once
// Adding components to game objects.

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class Component;
class GameObject;
class MonoScript;
struct MessageData;
struct MessageIdentifier;

// Creates a component of the class and attaches it, with no rule checks but
// the single-Transform test: reset, attached, reset again (then from context),
// duplicate transforms merged (a new transform replaces the old one, taking
// over its values), and awakened with kInstantiateOrCreateFromCodeAwakeFromLoad.
// Null when refused or when the
// component did not survive; the reason goes to error when one is given.
// A script component gets its script (by the script when one is given, else by
// the script class) once attached.
Component* AddComponentWithoutChecks(GameObject& gameObject, int classID, EngineString* error);
Component* AddComponentWithoutChecks(GameObject& gameObject, int classID,
                                     ScriptingClassPtr scriptClass, MonoScript* script,
                                     EngineString* error);

class Object;

// One class of an add plan, with its script class for a script component.
struct ComponentPlanEntry
{
    int classID;
    ScriptingClassPtr scriptClass;
};
using ComponentPlan = dynamic_array<ComponentPlanEntry>;

// What only script hosting knows of script components; installed by the
// script component class (TavixMono) and emptied at its clean-up. Without them
// a script component gets no script.
struct ScriptComponentHooks
{
    // Gives a component just attached by the unchecked add its script, or its
    // script class when no script is given.
    void (*setScript)(Component& component, ScriptingClassPtr scriptClass, MonoScript* script);
    // Whether the script component's destruction has begun.
    bool (*isDestroying)(const Component& component);
    // The script class's own checks when a script component of it is planned:
    // its script's state, one per game object, and the components it needs
    // (planned through CheckAddRequiredComponent). A refusal writes error.
    bool (*checkAddScript)(GameObject& gameObject, ScriptingClassPtr scriptClass,
                           ComponentPlan& addList, ComponentPlan& pending, EngineString* error);
    // A script component's script execution order (GetScriptExecutionOrder).
    int (*executionOrder)(Object& scriptComponent);
};
extern constinit CallTable<ScriptComponentHooks> g_ScriptComponentHooks;
// Whether a component of the class may join the game object. On success the
// add list receives every missing required class before the class needing it,
// depth first, each once, ending with classID; pending holds every class
// accepted so far. A refusal writes its message to error when one is given.
bool CheckAddComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                       ComponentPlan& addList, ComponentPlan& pending, EngineString* error);
// A class that a planned component needs and the game object lacks: refused
// when abstract (naming the classes that could stand in), else checked and
// planned like the component itself.
bool CheckAddRequiredComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                               ComponentPlan& addList, ComponentPlan& pending, EngineString* error);
// Checks, then adds the whole plan in order. The component of classID (with
// the script class for a script component), or null when refused or when it
// did not survive its creation.
Component* AddComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                        EngineString* error);
inline Component* AddComponent(GameObject& gameObject, int classID, EngineString* error)
{
    return AddComponent(gameObject, classID, nullptr, error);
}
// By registered class name; a leading "TavixEngine." is skipped.
Component* AddComponentByName(GameObject& gameObject, const char* name, EngineString* error);
// AddComponentByName for each name; refusals are reported as errors.
void AddComponentsByNames(GameObject& gameObject, const char* const* names, int count);

// A new active game object, named, with the named components added in order.
GameObject& CreateGameObjectWithComponents(const char* name, const char* const* componentNames,
                                           int count);
GameObject& CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          const char* const* componentNames, int count);

// Whether the component may be removed from its game object; the reason of a
// refusal goes to error.
bool CheckRemoveComponent(Component& component, EngineString* error);

// Destroys the object now: a component with its refusals and dependency check
// (unless skipRemoveCheck), a game object with its whole hierarchy. Refusals
// are reported as errors. Null does nothing.
void DestroyObjectImmediate(Object* object, bool skipRemoveCheck = false);
// Deactivates, detaches and destroys the game object, its components and all
// its descendants (children before parents). Descendants in the activation pass
// survive with their subtrees, detached.
void DestroyGameObjectHierarchy(GameObject& gameObject);

// "name (TavixEngine.ClassName)", or "null".
EngineString GetObjectDescription(const Object* object);
// The names of the transform chain from the root down, joined by "/".
EngineString GetSceneHierarchyPath(const Object* object);
// "Scene hierarchy path \"<path>\"", or empty when there is no path.
EngineString FormatSceneHierarchyPath(const Object* object);

// Sends the message to every game object active in the hierarchy, in ascending
// instance-ID order. The set is taken first and each member is looked up again
// before its turn: one destroyed or deactivated by an earlier receiver is
// skipped, and one activated meanwhile is not reached.
void SendMessageToEveryActiveGameObject(const MessageIdentifier& message, MessageData& data);
