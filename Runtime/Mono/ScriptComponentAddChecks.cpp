/*
 * Decides whether a script class may be added to a game object and plans the components it
 * requires. CheckAddScriptComponent first asks the script asset, if there is one, whether its
 * class can be hosted, then looks for an existing component that forbids a second one, and last
 * goes through the required components. Each requirement not yet met is passed to
 * CheckAddRequiredComponent together with the two plans. The first refusal ends the check with
 * false and a text for the user; nothing is added to the game object in this code itself.
 */
#include "Runtime/Mono/ScriptComponentAddChecks.h"

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/Word.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Always returns false, so a caller can refuse and return in one statement. Callers that don't
// want the text pass null.
bool Refuse(EngineString* error, const EngineString& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// The answer of one of the script side's attribute queries about the class.
ScriptingObjectPtr AskAttributes(ScriptingMethodPtr query, ScriptingClassPtr klass)
{
    // A query method that was not found gives the same null as "no such attribute", so the check
    // that depends on it is left out and does not refuse.
    if (query == nullptr)
        return nullptr;
    ScriptingInvocation invocation(query);
    invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScriptingClassGetSystemType(klass)));
    return invocation.Invoke();
}

// The refusal of a script asset that cannot be added, or empty.
EngineString ScriptStateRefusal(const MonoScript& script)
{
    const char* name = script.GetName();
    switch (script.GetScriptType())
    {
        // This comes before the editor script test, so a script whose class resolved to a
        // MonoBehaviour is not refused here for being an editor script.
        case kScriptTypeMonoBehaviour:
            return EngineString();
        case kScriptTypeClassNotFound:
            return FormatString("Can't add script behaviour %s. The scripts file name does not "
                                "match the name of the class defined in the script!",
                                name);
        default:
            break;
    }
    // Tested before the remaining types, so an editor script gets this reason even if its class is
    // also abstract or generic.
    if (script.IsEditorScript())
        return FormatString("Can't add script behaviour %s because it is an editor script. To "
                            "attach a script it needs to be outside the 'Editor' folder.",
                            name);
    switch (script.GetScriptType())
    {
        case kScriptTypeInterface:
            return FormatString("Can't add script behaviour %s. The script can't be an interface!",
                                name);
        case kScriptTypeAbstract:
            return FormatString(
                "Can't add script behaviour %s. The script class can't be abstract!", name);
        case kScriptTypeNotInitialized:
            return FormatString("Script %s has not finished compilation yet. Please wait until "
                                "compilation of the script has finished and try again.",
                                name);
        case kScriptTypeGeneric:
            return FormatString("Can't add script behaviour %s. Generic MonoBehaviours are not "
                                "supported!",
                                name);
        // Covers, among others, kScriptTypeScriptableObject: such a class can be hosted, but not
        // as a component.
        default:
            return FormatString("Can't add script behaviour %s. The script needs to derive from "
                                "MonoBehaviour!",
                                name);
    }
}

// The managed class that a component stands as: its script class, or its
// engine class's managed class.
ScriptingClassPtr ManagedClassOf(int classID, ScriptingClassPtr scriptClass)
{
    return scriptClass != nullptr ? scriptClass : ClassIDToScriptingClass(classID);
}

ScriptingClassPtr ManagedClassOf(Component& component)
{
    // A script component whose class is not resolved has a null class and falls back to the
    // managed class of its engine class ID.
    MonoBehaviour* script = MonoBehaviour::FromObject(&component);
    return ManagedClassOf(component.GetClassID(), script != nullptr ? script->GetClass() : nullptr);
}

bool IsOrDerives(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // Equality is tested separately, so a class counts as its own base here. A null class derives
    // from nothing, which lets callers pass unresolved scripts.
    return klass != nullptr && (klass == base || ScriptingClassIsSubclassOf(klass, base));
}

// Whether the game object or the plan already holds a component of the type.
bool HasComponentOfType(GameObject& gameObject, const ComponentPlan& pending,
                        ScriptingClassPtr type)
{
    // Planned components count as if they were already on the game object. A derived type
    // satisfies the requirement too: if Collider is required, a BoxCollider is enough.
    for (const ComponentPlanEntry& entry : pending)
        if (IsOrDerives(ManagedClassOf(entry.classID, entry.scriptClass), type))
            return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsOrDerives(ManagedClassOf(gameObject.GetComponentAtIndex(i)), type))
            return true;
    return false;
}
}  // namespace

// Returns true when there is no objection, which includes a null script class and managed classes
// that aren't loaded. The error text is written only on refusal. Entries that earlier requirements
// put into the plans are not taken back here when a later one is refused.
bool CheckAddScriptComponent(GameObject& gameObject, ScriptingClassPtr scriptClass,
                             ComponentPlan& addList, ComponentPlan& pending, EngineString* error)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (scriptClass == nullptr || common == nullptr)
        return true;
    MonoManager* manager = GetMonoManager();
    // A class without a script asset skips the state check and goes on to the attribute checks.
    if (MonoScript* script =
            manager != nullptr ? manager->FindScriptForClass(scriptClass) : nullptr)
    {
        EngineString refusal = ScriptStateRefusal(*script);
        if (!refusal.empty())
            return Refuse(error, refusal);
    }

    const char* name = ScriptingClassGetName(scriptClass);
    // The answer is the class that disallows the second component, which may be a base of
    // scriptClass. If Base disallows it and A and B derive from Base, adding B to an object that
    // holds A is refused, and the longer text names Base because A is not Base itself.
    if (ScriptingClassPtr single =
            ScriptingClassFromSystemType(reinterpret_cast<ScriptingSystemTypeObjectPtr>(
                AskAttributes(common->getParentTypeDisallowingMultipleInclusion, scriptClass))))
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            MonoBehaviour* existing = MonoBehaviour::FromObject(&gameObject.GetComponentAtIndex(i));
            ScriptingClassPtr existingClass = existing != nullptr ? existing->GetClass() : nullptr;
            // Also skips engine components and unresolved scripts, whose class is null, so
            // existingClass is known to be set below.
            if (!IsOrDerives(existingClass, single))
                continue;
            const char* existingName = ScriptingClassGetName(existingClass);
            return Refuse(error,
                          existingClass == single
                              ? FormatString("Can't add '%s' to %s because a '%s' is already added "
                                             "to the game object!",
                                             name, gameObject.GetName(), existingName)
                              : FormatString("Can't add '%s' to %s because a '%s' is already added "
                                             "to the game object!\nA GameObject can only contain "
                                             "one '%s' component",
                                             name, gameObject.GetName(), existingName,
                                             ScriptingClassGetName(single)));
        }
    }

    auto required = reinterpret_cast<ScriptingArrayPtr>(
        AskAttributes(common->getRequiredComponents, scriptClass));
    // No array means no requirements, and the loop is skipped.
    const int32_t count = required != nullptr ? ScriptingArrayLength(required) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // The elements are object references, so the stride is the size of a pointer and the
        // address has to be dereferenced once to get the type object.
        auto type = *static_cast<ScriptingSystemTypeObjectPtr*>(
            ScriptingArrayElementAddress(required, sizeof(void*), i));
        ScriptingClassPtr needed = ScriptingClassFromSystemType(type);
        if (needed == nullptr || HasComponentOfType(gameObject, pending, needed))
            continue;
        int classID = -1;
        // The namespace is tested first so that a script class that merely shares its name with an
        // engine class is not taken for it. Engine classes that aren't components are set back to
        // -1 and must then pass the script test below.
        if (StrICmp(ScriptingClassGetNamespace(needed), "TavixEngine") == 0)
        {
            classID = Object::NameToClassID(ScriptingClassGetName(needed));
            if (classID != -1 && !IsDerivedFromClassID(classID, ClassID(Component)))
                classID = -1;
        }
        ScriptingClassPtr neededScript = nullptr;
        if (classID == -1)
        {
            // A script class: one that a script component can host.
            if (!ScriptingClassIsSubclassOf(needed, common->monoBehaviour))
                continue;
            classID = ClassID(MonoBehaviour);
            neededScript = needed;
        }
        // A required component that can't be added refuses the script as well, since the script
        // would be left without something it depends on.
        if (!CheckAddRequiredComponent(gameObject, classID, neededScript, addList, pending, error))
            return false;
    }
    return true;
}
