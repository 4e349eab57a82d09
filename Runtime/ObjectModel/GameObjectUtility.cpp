/*
 * Adds and removes components, creates and destroys game objects, builds hierarchy paths for log
 * text and sends a message to the active game objects. Adding has two stages: CheckAddComponent
 * walks the requirements and writes a plan without attaching anything itself, then AddComponent
 * attaches the planned entries in order. Destroying a game object deactivates it, marks and counts
 * its subtree, detaches it from its parent and hands the subtree to a delete batch. Scripts can
 * run in the middle of several of these steps and destroy the object at hand, so the code keeps
 * instance IDs and looks them up again before it goes on.
 */
#include "Runtime/ObjectModel/GameObjectUtility.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/BatchDelete.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ComponentRequirement.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"

namespace
{

void SetError(EngineString* error, const EngineString& text)
{
    // A null error means that the caller doesn't want the text; the outcome is the same without
    // it.
    if (error != nullptr)
        *error = text;
}

// Refuses with the text; always false.
bool Refuse(EngineString* error, const EngineString& text)
{
    SetError(error, text);
    return false;
}

bool IsComponentClass(int classID)
{
    // The range test comes first, so the -1 that NameToClassID gives for an unknown name is
    // answered with false and never reaches the class lookup.
    return classID >= 0 && classID < kClassIDCount &&
           IsDerivedFromClassID(classID, ClassID(Component));
}

bool IsAbstractClass(int classID)
{
    // An ID without class info counts as not abstract; such an ID is left to the other checks.
    const ClassInfo* info = Object::FindClassInfo(classID);
    return info != nullptr && info->isAbstract;
}

const char* ClassName(int classID)
{
    return Object::ClassIDToName(classID);
}

// Whether the plan already brings a component that satisfies a requirement for the base class. An
// entry of the class itself counts, as does one of a subclass.
bool PlanHasDerived(const ComponentPlan& plan, int baseClassID)
{
    for (const ComponentPlanEntry& entry : plan)
        if (IsDerivedFromClassID(entry.classID, baseClassID))
            return true;
    return false;
}

// The first component (in list order) deriving from a class of the set.
Component* FindConflictingComponent(const GameObject& gameObject, const ClassIDSet& conflicts)
{
    for (const ComponentPair& pair : gameObject.GetComponentContainer())
        for (int conflict : conflicts)
            if (IsDerivedFromClassID(pair.classID, conflict))
                return pair.component;
    return nullptr;
}

// "'A' or 'B'" over every non-abstract class deriving from the class.
EngineString ListConcreteClasses(int classID)
{
    dynamic_array<int, alignof(int)> derived(kMemTempAlloc);
    Object::FindAllDerivedClasses(classID, derived, true);
    EngineString list;
    for (size_t i = 0; i < derived.size(); ++i)
    {
        if (i != 0)
            list += " or ";
        list += "'";
        list += ClassName(derived[i]);
        list += "'";
    }
    return list;
}

// Puts the subtree into the batch, children first, each game object after its
// components; a game object in the activation pass is detached and kept with
// its subtree.
void DestroyMarkedHierarchy(GameObject& gameObject, DeleteBatch& batch)
{
    // The child loop advances only past children that stay in the list. This walk has to skip
    // exactly the subtrees that MarkHierarchyBeingDestroyed skipped, because the batch was begun
    // with that function's count.
    Transform* transform = gameObject.GetTransform();
    if (transform != nullptr)
    {
        for (int i = 0; i < transform->GetChildrenCount();)
        {
            GameObject* child = transform->GetChild(i).GetGameObjectPtr();
            if (child != nullptr && child->IsActivating())
            {
                // Detaching takes the child out of the list being walked, so the index stays put.
                // With children A, B, C and B activating, B is removed at i = 1, C moves to index
                // 1 and is visited next.
                child->GetTransform()->RemoveFromParent(true);
                ErrorStringObject(
                    "Cannot destroy GameObject while it is being activated or deactivated.",
                    child->GetInstanceID());
                continue;
            }
            ++i;
            if (child != nullptr)
                DestroyMarkedHierarchy(*child, batch);
        }
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        AddToDeleteBatch(&gameObject.GetComponentAtIndex(i), batch);
    // The game object goes in last because it holds the component list that the loop above reads.
    AddToDeleteBatch(&gameObject, batch);
}

// Marks the subtree as being destroyed, skipping game objects in the
// activation pass with their subtrees; counts components plus game objects.
int MarkHierarchyBeingDestroyed(GameObject& gameObject)
{
    // Returning 0 leaves this game object and everything below it unmarked and uncounted, while
    // its siblings are still handled.
    TAVIX_FAIL_IF_OBJECT(gameObject.IsActivating(),
                         "Cannot destroy GameObject while it is being activated or deactivated.",
                         gameObject.GetInstanceID(), 0);
    gameObject.MarkBeingDestroyed();
    // The 1 is the game object itself. A root with three components and one child with a single
    // component gives 4 + 2 = 6.
    int count = gameObject.GetComponentCount() + 1;
    if (Transform* transform = gameObject.GetTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                count += MarkHierarchyBeingDestroyed(*child);
    return count;
}

const char* kDestroyMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in "
    "OnDisable or OnDestroy.";
const char* kDestroyWhileActivating =
    "Cannot destroy GameObject while it is being activated or deactivated.";
}  // namespace

// Link to the script component code. A hook may be unset, so each use here tests it for null first
// and skips the step without it. Being constinit, the table is ready before any dynamic
// initializer runs.
constinit CallTable<ScriptComponentHooks> g_ScriptComponentHooks{"ScriptComponentHooks"};

// For callers with no script at hand: a MonoBehaviour added this way still reaches the setScript
// hook, with a null class and a null script.
Component* AddComponentWithoutChecks(GameObject& gameObject, int classID, EngineString* error)
{
    return AddComponentWithoutChecks(gameObject, classID, nullptr, nullptr, error);
}

// Creates one component, attaches it and wakes it, without looking at conflicts, duplicates or
// requirements; AddComponent has those checked beforehand. A null result has two forms: with an
// error text when nothing was created, and without one when the component was created but was
// destroyed or merged away during setup.
Component* AddComponentWithoutChecks(GameObject& gameObject, int classID,
                                     ScriptingClassPtr scriptClass, MonoScript* script,
                                     EngineString* error)
{
    // Only a second plain Transform is turned down. A RectTransform may be added next to a
    // Transform, and the merge further down then reduces the two to one.
    if (classID == ClassID(Transform) &&
        gameObject.QueryComponentExactClass(ClassID(Transform)) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.",
                                     Object::ClassIDToName(ClassID(Transform))));
        return nullptr;
    }
    // Only a component can be attached: any other class counts as not produced.
    Object* object =
        classID >= 0 && classID < kClassIDCount && IsDerivedFromClassID(classID, ClassID(Component))
            ? CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault)
            : nullptr;
    if (object == nullptr)
    {
        SetError(error,
                 FormatString("Can't add component because the component '%s' can't be produced.",
                              Object::ClassIDToName(classID)));
        return nullptr;
    }
    Component* component = static_cast<Component*>(object);
    // Taken while the component is certainly alive. Later steps can destroy it, and then only the
    // ID may be used to find out; the pointer is compared but not followed.
    const int instanceID = component->GetInstanceID();
    component->Reset();
    // This already wakes the component once, in the mode that fits the game object's state. The
    // OnAfterLoad call at the end is a second one, with the mode for objects created from code.
    gameObject.AttachComponentAndNotify(*component);
    if (IsDerivedFromClassID(classID, ClassID(MonoBehaviour)) &&
        g_ScriptComponentHooks->setScript != nullptr)
    {
        g_ScriptComponentHooks->setScript(*component, scriptClass, script);
        // Its script may have destroyed it.
        if (Object::IDToPointer(instanceID) != component)
            return nullptr;
    }
    // Reset runs a second time now that the component has its game object and, for a script
    // component, its script; the first run had neither.
    component->Reset();
    component->ResetFromContext();
    if (classID == ClassID(Transform) || classID == ClassID(RectTransform))
    {
        // A new Transform is preferred over the transform already there; a new RectTransform needs
        // no preference, since a RectTransform wins over a Transform anyway. Forcing makes the
        // merge apply to persistent game objects too.
        gameObject.MergeDuplicateTransforms(classID == ClassID(Transform), true);
        // Merged into a transform of its own class, it is gone.
        if (Object::IDToPointer(instanceID) != component)
            return nullptr;
    }
    component->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}

// Planning step for a class that another one requires. An abstract requirement can't be created
// and the choice between its subclasses is left to the user, so the add is refused with a list of
// the concrete classes. Any other class goes through the full check, which makes the two functions
// recursive.
bool CheckAddRequiredComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                               ComponentPlan& addList, ComponentPlan& pending, EngineString* error)
{
    if (IsAbstractClass(classID))
        return Refuse(error,
                      FormatString("Adding component failed. Add required component of "
                                   "type %s to the game object '%s' first.",
                                   ListConcreteClasses(classID).c_str(), gameObject.GetName()));
    return CheckAddComponent(gameObject, classID, scriptClass, addList, pending, error);
}

// Checks one class and, through its requirements, everything it would bring along. Two lists are
// filled in different order: pending gets a class before its requirements, addList after them. If
// A requires B and B requires C, pending becomes A, B, C and addList becomes C, B, A. On false the
// lists may hold a partial plan and must be dropped.
bool CheckAddComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                       ComponentPlan& addList, ComponentPlan& pending, EngineString* error)
{
    const char* name = gameObject.GetName();
    if (gameObject.IsDestroying())
        return Refuse(error, "Can't add component to object that is being destroyed.");
    if (!IsComponentClass(classID))
        return Refuse(
            error, FormatString("Can't add component because '%s' is not derived from Component.",
                                ClassName(classID)));
    // Only the set of the class being added is consulted, here and for the pending entries, so a
    // conflict that should hold in either order of adding has to appear in the sets of both
    // classes.
    const ClassIDSet& conflicts = GetConflictingComponents(classID);
    if (Component* existing = FindConflictingComponent(gameObject, conflicts))
        return Refuse(error,
                      FormatString("Can't add component '%s' to %s because it conflicts with "
                                   "the existing '%s' derived component!",
                                   ClassName(classID), name, existing->GetClassName()));
    // Classes planned but not yet attached are compared as well; otherwise two requirements of one
    // class could conflict with each other and the game object would not show it.
    for (const ComponentPlanEntry& entry : pending)
        for (int conflict : conflicts)
            if (IsDerivedFromClassID(entry.classID, conflict))
                return Refuse(error, FormatString("Can't add component '%s' to %s because it "
                                                  "conflicts with the '%s' derived component!",
                                                  ClassName(classID), name, ClassName(conflict)));
    // An existing component of a subclass also blocks the add, but one of a base class does not.
    if (gameObject.QueryComponentDerivedFrom(classID) != nullptr &&
        !AllowsMultipleComponents(classID))
        return Refuse(error, FormatString("Can't add component '%s' to %s because such a component "
                                          "is already added to the game object!",
                                          ClassName(classID), name));
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagNotEditable) != 0)
        return Refuse(error,
                      FormatString("Can't add component '%s' to %s because the game object is "
                                   "a generated prefab and can only be modified through an "
                                   "AssetPostprocessor.",
                                   ClassName(classID), name));
    if (IsAbstractClass(classID))
        return Refuse(error,
                      FormatString("Cannot add component of type '%s' because it is abstract. "
                                   "Add component of type that is derived from '%s' instead.",
                                   ClassName(classID), ClassName(classID)));
    // Entered before the requirements are visited, which ends cycles: if A requires B and B
    // requires A, the check of B finds A in pending and skips it.
    pending.push_back({classID, scriptClass});
    for (int required : GetRequiredComponents(classID))
    {
        // A requirement is met by a component already attached or by one in the plan, in both
        // cases including subclasses. This keeps a requirement shared by two classes from being
        // planned twice.
        if (gameObject.QueryComponentDerivedFrom(required) != nullptr ||
            PlanHasDerived(pending, required))
            continue;
        if (!CheckAddRequiredComponent(gameObject, required, nullptr, addList, pending, error))
            return false;
    }
    // The hook gets both lists and runs before this class joins addList, so entries it appends are
    // attached ahead of the script component.
    if (classID == ClassID(MonoBehaviour) && g_ScriptComponentHooks->checkAddScript != nullptr &&
        !g_ScriptComponentHooks->checkAddScript(gameObject, scriptClass, addList, pending, error))
        return false;
    // Appended after its requirements, so they are already attached when this component is created
    // and woken.
    addList.push_back({classID, scriptClass});
    return true;
}

// Adds the class together with whatever it requires. A refusal by the check returns null with
// nothing attached. Once attaching has begun there is no rollback: a failing entry adds its text
// to the error and the loop continues.
Component* AddComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                        EngineString* error)
{
    ComponentPlan addList(kMemTempAlloc);
    ComponentPlan pending(kMemTempAlloc);
    if (!CheckAddComponent(gameObject, classID, scriptClass, addList, pending, error))
        return nullptr;
    Component* last = nullptr;
    for (const ComponentPlanEntry& entry : addList)
    {
        // A fresh string for each entry, because SetError overwrites: with one shared string a
        // later failure would erase the text of an earlier one.
        EngineString local;
        last = AddComponentWithoutChecks(gameObject, entry.classID, entry.scriptClass, nullptr,
                                         &local);
        if (!local.empty() && error != nullptr)
            *error += local;
    }
    // The requested class is the last entry of the plan, so this is its component and not one of
    // the requirements; null if that entry failed.
    return last;
}

Component* AddComponentByName(GameObject& gameObject, const char* name, EngineString* error)
{
    const char* const kNamespace = "TavixEngine.";
    // The namespace prefix is optional: "TavixEngine.Transform" and "Transform" find the same
    // class. The error texts below show the shortened name.
    if (std::strncmp(name, kNamespace, std::strlen(kNamespace)) == 0)
        name += std::strlen(kNamespace);
    const int classID = Object::NameToClassID(name);
    if (IsComponentClass(classID))
        return AddComponent(gameObject, classID, error);
    if (classID == -1)
        SetError(error,
                 FormatString("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(
            error,
            FormatString("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

void AddComponentsByNames(GameObject& gameObject, const char* const* names, int count)
{
    // A name that fails is logged against the game object and the rest are still tried. With count
    // 0 the array isn't touched.
    for (int i = 0; i < count; ++i)
    {
        EngineString error;
        if (AddComponentByName(gameObject, names[i], &error) == nullptr)
            ErrorStringObject(error.c_str(), gameObject.GetInstanceID());
    }
}

// The order matters. The hide flags are set before any component exists, so each one receives them
// when it is attached. Activation also comes before the components, so with activate set they are
// woken as parts of an active game object instead of being woken inactive and activated later.
GameObject& CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          const char* const* componentNames, int count)
{
    auto& gameObject = *static_cast<GameObject*>(
        CreateObjectFromClassID(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.Reset();
    gameObject.SetHideFlags(hideFlags);
    gameObject.SetName(name);
    gameObject.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (activate)
        gameObject.Activate();
    AddComponentsByNames(gameObject, componentNames, count);
    return gameObject;
}

GameObject& CreateGameObjectWithComponents(const char* name, const char* const* componentNames,
                                           int count)
{
    return CreateGameObjectWithHideFlags(name, true, 0, componentNames, count);
}

// Tells whether the component may be removed on its own. A component that isn't attached, or isn't
// in its game object's list, gives false without a text, so callers must go by the result and not
// by an empty error.
bool CheckRemoveComponent(Component& component, EngineString* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    if (component.GetClassID() == ClassID(Transform))
        return Refuse(error,
                      FormatString("Can't destroy Transform component of '%s'. If you want to "
                                   "destroy the game object, please call 'Destroy' on the game "
                                   "object instead. Destroying the transform component is not "
                                   "allowed.",
                                   gameObject->GetName()));
    const int classID = component.GetClassID();
    EngineString dependants;
    int sameKind = 0;
    for (const ComponentPair& pair : gameObject->GetComponentContainer())
    {
        const ClassIDSet& required = GetRequiredComponents(pair.classID);
        // The binary search relies on the set being sorted. It looks for the exact class ID, so a
        // component that requires a base class of this one is not counted as a dependant.
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependants.empty())
                dependants += ", ";
            dependants += ClassName(pair.classID);
        }
        // The component being removed counts itself, so 1 means that it is the only one of its
        // class.
        if (pair.classID == classID)
            ++sameKind;
    }
    // Dependants block only the removal of the last one. With two components of class B and one
    // that requires B, sameKind is 2 and either B may go; after that it is 1 and the other B is
    // held.
    if (sameKind < 2 && !dependants.empty())
        return Refuse(error, FormatString("Can't remove %s because %s depends on it",
                                          ClassName(classID), dependants.c_str()));
    // Clears any text the caller's string held before, so success leaves it empty.
    SetError(error, EngineString());
    return true;
}

// Destroys at once, by kind of object: a component is taken off its game object, a game object
// goes with its whole subtree, and other objects are deleted directly. Each refusal is reported
// and leaves the object in place. A null object is ignored.
void DestroyObjectImmediate(Object* object, bool skipRemoveCheck)
{
    if (object == nullptr)
        return;
    const int classID = object->GetClassID();
    if (IsDerivedFromClassID(classID, ClassID(Component)))
    {
        Component& component = static_cast<Component&>(*object);
        TAVIX_FAIL_IF(IsDerivedFromClassID(classID, ClassID(MonoBehaviour)) &&
                          g_ScriptComponentHooks->isDestroying != nullptr &&
                          g_ScriptComponentHooks->isDestroying(component),
                      kDestroyMultipleTimes);
        GameObject* gameObject = component.GetGameObjectPtr();
        // Without a game object there is no list to leave, no dependant to ask and nothing to
        // deactivate, so the remaining checks are skipped.
        if (gameObject == nullptr)
        {
            component.WillDestroyComponent();
            DestroySingleObject(object);
            return;
        }
        TAVIX_FAIL_IF_OBJECT(
            IsDestroyImmediateDisallowed(),
            "Destroying components immediately is not permitted during physics "
            "trigger/contact, animation event callbacks or OnValidate. You must use "
            "Destroy instead.",
            object->GetInstanceID());
        TAVIX_FAIL_IF(gameObject->IsDestroying(), kDestroyMultipleTimes);
        TAVIX_FAIL_IF_OBJECT(
            gameObject->IsActivating(),
            "Cannot destroy Component while GameObject is being activated or deactivated.",
            gameObject->GetInstanceID());
        if (!skipRemoveCheck)
        {
            EngineString error;
            TAVIX_FAIL_IF_OBJECT(!CheckRemoveComponent(component, &error), error.c_str(),
                                 object->GetInstanceID());
        }
        // Outside the skipRemoveCheck block, so a RectTransform on a game object is refused even
        // when the caller skips the removal check.
        TAVIX_FAIL_IF_OBJECT(
            classID == ClassID(RectTransform),
            FormatString("Can't destroy RectTransform component of '%s'. If you want "
                         "to destroy the game object, please call 'Destroy' on the "
                         "game object instead. Destroying the RectTransform "
                         "component is not allowed.",
                         gameObject->GetName())
                .c_str(),
            object->GetInstanceID());
        // Both calls below can run code that destroys this same component. After each one the ID
        // is looked up again, and if the component is gone the work is already done.
        const int instanceID = object->GetInstanceID();
        if (gameObject->IsActive())
        {
            component.Deactivate(kWillDestroySingleComponentDeactivate);
            if (Object::IDToPointer(instanceID) != object)
                return;
        }
        component.WillDestroyComponent();
        if (Object::IDToPointer(instanceID) != object)
            return;
        // Looked up only now, because the calls above may have changed the component list and an
        // earlier index could point at a different entry.
        const int index = gameObject->GetComponentIndex(&component);
        TAVIX_FAIL_IF(index == -1, "Component Removing internal failure");
        // The entry has to leave the list before the object is deleted, or the game object would
        // keep a dangling pointer.
        gameObject->RemoveComponentAtIndex(index);
        DestroySingleObject(object);
        return;
    }
    if (IsDerivedFromClassID(classID, ClassID(GameObject)))
    {
        GameObject& gameObject = static_cast<GameObject&>(*object);
        TAVIX_FAIL_IF_OBJECT(
            IsDestroyImmediateDisallowed(),
            "Destroying GameObjects immediately is not permitted during physics "
            "trigger/contact, animation event callbacks or OnValidate. You must use "
            "Destroy instead.",
            object->GetInstanceID());
        TAVIX_FAIL_IF(gameObject.IsDestroying(), kDestroyMultipleTimes);
        Transform* transform = gameObject.GetTransform();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        // The parent is checked too, because destroying this game object removes it from the
        // parent's children while the parent's activation pass is still running.
        TAVIX_FAIL_IF_OBJECT(gameObject.IsActivating() ||
                                 (parent != nullptr && parent->GetGameObjectPtr() != nullptr &&
                                  parent->GetGameObject().IsActivating()),
                             kDestroyWhileActivating, object->GetInstanceID());
        DestroyGameObjectHierarchy(gameObject);
        return;
    }
    TAVIX_FAIL_IF_OBJECT(classID == ClassID(AssetBundle),
                         "Destroying AssetBundle directly is not permitted.\nUse "
                         "AssetBundle.UnloadBundle to destroy an AssetBundle.",
                         object->GetInstanceID());
    DestroySingleObject(object);
}

// The steps depend on each other. Deactivation comes before the marking, since a marked game
// object has its message mask held at 0 and its components would no longer be reached by messages.
// The marking comes before the batch, since it supplies the count.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kWillDestroyGameObjectDeactivate);
    const int count = MarkHierarchyBeingDestroyed(gameObject);
    // Done even when the count is 0. A root that can't be destroyed because it is activating is
    // thus detached and kept, just like such a child further down.
    if (Transform* transform = gameObject.GetTransform())
        transform->RemoveFromParent(true);
    if (count == 0)
        return;
    DeleteBatch batch;
    // The count covers components and game objects of the marked subtree, the same objects that
    // DestroyMarkedHierarchy then adds.
    BeginDeleteBatch(batch, count);
    DestroyMarkedHierarchy(gameObject, batch);
    SubmitDeleteBatch(batch);
}

EngineString GetObjectDescription(const Object* object)
{
    if (object == nullptr)
        return "null";
    // A game object named Player gives "Player (TavixEngine.GameObject)".
    return FormatString("%s (TavixEngine.%s)", object->GetName(), object->GetClassName());
}

// Joins the transform names from the root down to the object. A component stands for its game
// object. Null, an object of another kind, a detached component and a game object without a
// transform all give an empty path.
EngineString GetSceneHierarchyPath(const Object* object)
{
    if (object == nullptr)
        return EngineString();
    const int classID = object->GetClassID();
    const GameObject* gameObject = nullptr;
    if (IsDerivedFromClassID(classID, ClassID(GameObject)))
        gameObject = static_cast<const GameObject*>(object);
    else if (IsDerivedFromClassID(classID, ClassID(Component)))
        gameObject = static_cast<const Component*>(object)->GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    EngineString path;
    // Climbs from the object to the root and puts each name in front. For Hand under Arm under
    // Root the path grows from "Hand" to "Arm/Hand" to "Root/Arm/Hand".
    for (; transform != nullptr; transform = transform->GetParent())
    {
        EngineString part = transform->GetName();
        if (!path.empty())
            part += "/";
        path.insert(0, part);
    }
    return path;
}

EngineString FormatSceneHierarchyPath(const Object* object)
{
    EngineString path = GetSceneHierarchyPath(object);
    // An empty path is returned without the label, so callers can test the result for being empty.
    if (path.empty())
        return path;
    return "Scene hierarchy path \"" + path + "\"";
}

void SendMessageToEveryActiveGameObject(const MessageIdentifier& message, MessageData& data)
{
    // Works in two passes, because a message handler may create, destroy or deactivate game
    // objects. The first pass records the IDs of those active now, and no object pointer is
    // carried over into the second.
    dynamic_array<Object*, alignof(Object*)> gameObjects(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(GameObject), &gameObjects, true);
    dynamic_array<int, alignof(int)> activeIDs(kMemTempAlloc);
    activeIDs.reserve(gameObjects.size());
    for (Object* object : gameObjects)
        if (static_cast<GameObject*>(object)->IsActive())
            activeIDs.push_back(object->GetInstanceID());

    // Each ID is resolved and tested again just before sending. If the first handler deactivates
    // the third game object, the third is skipped; one that is created or activated during the
    // loop isn't in the list and gets nothing.
    for (int instanceID : activeIDs)
    {
        auto* gameObject = static_cast<GameObject*>(Object::IDToPointer(instanceID));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessage(message, data);
    }
}
