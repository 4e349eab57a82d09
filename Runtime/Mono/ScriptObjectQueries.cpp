/*
 * Carries out what scripts ask of engine objects: destroying, creating, finding and calling them.
 * A call into a script can destroy the very object being worked on, so code that goes on
 * afterwards keeps the instance ID and looks it up again before it uses the pointer. Every new
 * script object passes through one template, which takes the way of giving it a script as a
 * callable. The search gathers IDs from the object map first and then filters and wraps the
 * objects one by one.
 */
#include "Runtime/Mono/ScriptObjectQueries.h"

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
// A new script object (a script component without a game object) given its
// script by the caller, then reset and awakened.
template <typename GiveScript>
ScriptingObjectPtr NewScriptObject(GiveScript giveScript)
{
    auto* behaviour = static_cast<MonoBehaviour*>(
        CreateObjectFromClassID(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // Read before any script code runs, because after SetupNewObject the pointer may no longer
    // name a live object and could not be asked for its ID.
    const int instanceID = behaviour->GetInstanceID();
    // The script has to be in place before SetupNewObject, which awakens the object and needs a
    // class to do so.
    giveScript(*behaviour);
    behaviour->SetupNewObject();
    // Its Awake may have destroyed it.
    if (Object::IDToPointer(instanceID) != behaviour)
        return nullptr;
    return behaviour->GetInstance();
}

// Decides whether a search in the given mode returns the object. The hide flag is tested in every
// mode, the remaining tests only in mode 1, where the active state is judged by the kind of
// object.
bool IsKeptForScripts(Object& object, int32_t mode)
{
    // A hidden object with mode 0 or 1 ends here; with mode 2 it passes this test and is kept by
    // the next one.
    if ((object.GetHideFlags() & kHideFlagDontSaveInEditor) != 0 && mode != 2)
        return false;
    if (mode != 1)
        return true;
    if (object.IsPersistent())
        return false;
    const int classID = object.GetClassID();
    if (IsDerivedFromClassID(classID, ClassID(GameObject)))
        return static_cast<GameObject&>(object).IsActive();
    // What is neither a game object nor a component has no active state, so not being persistent
    // is enough to keep it.
    if (!IsDerivedFromClassID(classID, ClassID(Component)))
        return true;
    // The pointer form is needed because a script object is a component by class yet has no game
    // object.
    GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    // A ScriptableObject instance has no game object that could be active, so its script type
    // keeps it. Any other component without a game object counts as inactive.
    if (MonoBehaviour* behaviour = MonoBehaviour::FromObject(&object))
        return active || behaviour->GetScriptType() == kScriptTypeScriptableObject;
    return active;
}
}  // namespace

// --- Destruction ---

Behaviour* BehaviourFromInstanceID(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    // This test is what makes the cast below valid; an unknown ID and an object of another class
    // give the same null.
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Behaviour)))
        return nullptr;
    return static_cast<Behaviour*>(object);
}

// The count is read again on each turn and the component fetched by index, so neither is held
// across a SetEnabled call that may change the component list.
void DisableBehavioursOfGameObject(GameObject& gameObject)
{
    // Scripts reacting to OnDisable may add or remove components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), ClassID(Behaviour)))
            static_cast<Behaviour&>(gameObject.GetComponentAtIndex(i)).SetEnabled(false);
}

void Destroy(int32_t instanceID, float delay)
{
    Object* object = PPtr<Object>(instanceID).Deref();
    if (object == nullptr)
        return;
    // A positive delay leaves everything enabled for now: with 2.0f only the scheduling at the end
    // happens, while 0 and -1 both disable first.
    if (delay <= 0.0f)
    {
        // An object that is neither a behaviour nor a game object, such as a Transform, has
        // nothing to disable and goes on to the new lookup.
        if (Behaviour* behaviour = BehaviourFromInstanceID(instanceID))
            behaviour->SetEnabled(false);
        else if (IsDerivedFromClassID(object->GetClassID(), ClassID(GameObject)))
        {
            auto& gameObject = static_cast<GameObject&>(*object);
            DisableBehavioursOfGameObject(gameObject);
            // Goes one level down only. In a chain P, A, G, destroying P disables the behaviours
            // of P and A here and leaves those of G alone.
            if (Transform* transform = gameObject.GetTransform())
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                        DisableBehavioursOfGameObject(*child);
        }
        // OnDisable may have destroyed it already.
        object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyImmediate(Object* object, bool)
{
    DestroyObjectImmediate(object, false);
}

void UnloadAssetObject(Object* object)
{
    if (object != nullptr)
        Object::DeleteObjectInternal(object);
}

// --- Script objects ---

ScriptingObjectPtr CreateScriptableObject(const char* className)
{
    MonoManager* manager = GetMonoManager();
    // A missing manager is treated like a missing script, so both end in the first refusal below.
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    const char* refusal = nullptr;
    // The order matters: the later conditions dereference script, so the null test comes first.
    // Each text holds one %s for the class name.
    if (script == nullptr)
        refusal = "Instance of %s couldn't be created because there is no script with that name.";
    else if (script->GetScriptType() != kScriptTypeScriptableObject)
        refusal = "Instance of %s couldn't be created. The the script class needs to derive from "
                  "ScriptableObject.";
    else if (script->GetClass() == nullptr)
        refusal = "Instance of %s couldn't be created. All script needs to successfully compile "
                  "first!";
    TAVIX_FAIL_IF(refusal != nullptr, FormatString(refusal, className).c_str(), nullptr);
    // The callable runs before NewScriptObject returns, so capturing the local script by reference
    // is enough.
    return NewScriptObject([&](MonoBehaviour& behaviour) { behaviour.SetScript(script); });
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingSystemTypeObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    // Leaves before an engine object is created, so there is nothing to clean up.
    if (klass == nullptr)
        return nullptr;
    return NewScriptObject([&](MonoBehaviour& behaviour) { behaviour.SetScriptFromClass(klass); });
}

// Gives an object made with a plain new its engine side. Without the ID test, one
// CreateScriptableObject call would end with two engine objects, since the constructor it triggers
// comes through here as well.
void CreateScriptableObjectForManaged(ScriptingObjectPtr managed)
{
    // The two functions above link the instance before its constructor runs.
    if (ScriptingObjectGetInstanceID(managed) != 0)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(managed);
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // For class Card in namespace Game this reads "Game.Card must be instantiated ... instead of
    // new Card."; an empty namespace also drops the dot. It only warns, and the object is still
    // set up below.
    WarningString(
        FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance "
                     "method instead of new %s.",
                     nameSpace, *nameSpace != '\0' ? "." : "", name, name)
            .c_str());
    // Passing managed links the engine object to the instance under construction instead of making
    // another. The result is not needed, as the constructor's caller already has the object.
    NewScriptObject([&](MonoBehaviour& behaviour)
                    { behaviour.SetScriptFromClass(klass, managed); });
}

// --- Queries and calls ---

ScriptingObjectPtr FindObjectsOfType(ScriptingSystemTypeObjectPtr type, int32_t mode)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    TAVIX_FAIL_IF(klass == nullptr, "FindAllObjectsOfType: Invalid Type", nullptr);
    // The engine class can be wider than the requested type, as with script classes, so it only
    // narrows the search and each wrapper is tested against klass below.
    const int32_t classID = ClassIDForScriptingType(klass);
    TAVIX_FAIL_IF(classID < 0 || classID >= kClassIDCount,
                  FormatString("FindAllObjectsOfType: The type has to be derived from "
                               "TavixEngine.Object. Type is %s.",
                               ScriptingClassGetName(klass))
                      .c_str(),
                  nullptr);
    dynamic_array<int, alignof(int)> ids(kMemTempAlloc);
    Object::FindAllDerivedObjectIDs(classID, &ids, true);
    dynamic_array<ScriptingObjectPtr> kept(kMemTempAlloc);
    // At most one entry is added per ID, so this single reservation covers the whole loop.
    kept.reserve(ids.size());
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        // An ID that no longer names an object is skipped, so the array can be shorter than the ID
        // list.
        if (object == nullptr || !IsKeptForScripts(*object, mode))
            continue;
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(object);
        if (wrapper != nullptr &&
            ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            kept.push_back(wrapper);
    }
    return reinterpret_cast<ScriptingObjectPtr>(
        CreateObjectArray(kept.data(), int32_t(kept.size()), klass));
}

bool SendMessageToScripts(GameObject& gameObject, const char* methodName,
                          ScriptingObjectPtr argument)
{
    if (!gameObject.IsActive() || gameObject.GetComponentCount() == 0)
        return false;
    // Taken before the first call, since the game object cannot be asked for its ID once a
    // receiver has destroyed it.
    const int gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
        if (behaviour.GetInstance() == nullptr)
            continue;
        // A script without the method is passed over: if the first and third of three scripts have
        // it, both are called and the result is true.
        ScriptingMethodPtr method = behaviour.FindInstanceMethod(methodName);
        if (method == nullptr)
            continue;
        behaviour.InvokeMethodOrCoroutine(method, argument);
        // Only the address is compared, so a destroyed game object is not touched. The loop must
        // end here because its condition would read the component count, and the answer is true
        // because a script did receive the call.
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return true;
        received = true;
    }
    return received;
}

ScriptingMethodPtr FindManagedMethod(const char* assembly, const char* nameSpace,
                                     const char* className, const char* methodName)
{
    ScriptingClassPtr klass = ScriptingClassFromName(assembly, nameSpace, className);
    return klass != nullptr ? ScriptingClassFindMethod(klass, methodName, -1, 0) : nullptr;
}

ScriptingMethodPtr FindMethodByName(ScriptingClassPtr klass, const char* methodName, int32_t flags)
{
    // The nearest class wins, so a method redeclared in a derived class hides the one of its base.
    // A null class skips the loop and gives null.
    for (; klass != nullptr; klass = ScriptingClassGetParent(klass))
    {
        if (ScriptingMethodPtr method = ScriptingClassFindMethod(klass, methodName, -1, flags))
            return method;
        if ((flags & kScriptingFindNoBaseClasses) != 0)
            return nullptr;
    }
    return nullptr;
}
