/*
 * Ties an engine script component to its managed instance and runs the script's methods through
 * it. Setting or loading a script takes a shared script cache, whose method table m_Methods points
 * into, and connects a managed object; loading, adding and removing then run Awake, OnEnable,
 * Start and OnDisable and enter or leave the per-frame lists. Engine messages use the same table,
 * after the built-in entries. Script code can destroy the component during a call, so methods note
 * the managed instance first and test it with IsInstanceAlive before touching members again.
 * Enumerators that scripts return become coroutines.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include <type_traits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptComponentAddChecks.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IAudio.h"
#include "Runtime/ObjectModel/IPhysics2D.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptFieldCalls.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(MonoBehaviour);

namespace
{
// The delayed start runs in the first input, fixed-step or update pass.
const int kStartCallMode = kDelayedCallFixedStep | kDelayedCallUpdate | kDelayedCallAfterInput;

// Element type codes of parameters and arguments.
enum : int32_t
{
    // CallMethod compares these by number: codes from 2 to 13 take its conversion path, so the
    // values must stay those the runtime reports.
    kTypeBoolean = 2,
    kTypeInt32 = 8,
    kTypeSingle = 12,
    kTypeDouble = 13,
    kTypeString = 14,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeObject = 28,
};

// The execution order of a script component for the awake queue.
int ExecutionOrderOf(Object& object)
{
    // Objects that are no script components, or whose script does not resolve, sort at 0.
    MonoBehaviour* behaviour = MonoBehaviour::FromObject(&object);
    MonoScript* script = behaviour != nullptr ? behaviour->GetScript().Deref() : nullptr;
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

ScriptingClassPtr EngineObjectClass()
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    return common != nullptr ? common->engineObject : nullptr;
}

const UnloadScriptingHooks kUnloadHooks = {
    &EngineObjectClass,
    [](Object* behaviour)
    {
        MonoBehaviour* script = MonoBehaviour::FromObject(behaviour);
        return script != nullptr ? script->GetScript().GetInstanceID() : 0;
    },
    [](Object* behaviour, void (*visit)(ScriptingObjectPtr, void*), void* context)
    {
        MonoBehaviour* script = MonoBehaviour::FromObject(behaviour);
        if (script == nullptr)
            return;
        // Shows the unloading pass the enumerators of coroutines still in the list; each record
        // also holds its own with a handle.
        CoroutineList& list = script->GetCoroutines();
        for (Coroutine* c = list.Front(); c != nullptr; c = list.Next(*c))
            visit(c->enumerator, context);
    },
    [](Object* behaviour)
    {
        // A false answer means that OnDisable took the managed instance away; objects that are no
        // script components give true.
        MonoBehaviour* script = MonoBehaviour::FromObject(behaviour);
        return script == nullptr || script->WillUnloadScriptableObject();
    },
};

const ScriptComponentHooks kComponentHooks = {
    [](Component& component, ScriptingClassPtr scriptClass, MonoScript* script)
    {
        MonoBehaviour* behaviour = MonoBehaviour::FromObject(&component);
        if (behaviour == nullptr)
            return;
        // The script asset wins when there is one; otherwise SetScriptFromClass looks for an asset
        // of the class or uses the class directly.
        if (script != nullptr)
            behaviour->SetScript(script);
        else
            behaviour->SetScriptFromClass(scriptClass);
    },
    [](const Component& component)
    {
        return component.IsMonoBehaviourVirtual() &&
               static_cast<const MonoBehaviour&>(component).IsDestroying();
    },
    &CheckAddScriptComponent,
    &ExecutionOrderOf,
};

EngineString ClassFullName(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return EngineString();
    // Gives Game.Player for a class Player in the namespace Game, and just Player without a
    // namespace.
    EngineString name = ScriptingClassGetNamespace(klass);
    if (!name.empty())
        name += ".";
    name += ScriptingClassGetName(klass);
    return name;
}

void LogWithObject(const EngineString& text, uint32_t mode, int instanceID)
{
    LogMessage(text.c_str(), 0, "", __LINE__, mode, instanceID, 0, 0);
}
}  // namespace

MonoBehaviour::MonoBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ScriptCache(nullptr), m_Methods(nullptr), m_UpdateNode(this),
      m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this, nullptr, nullptr),
      m_RenderObjectNode(this), m_AwakeCalled(0), m_StartCalled(0), m_Destroying(0)
{
}

constinit CallTable<ScriptGUIHooks> g_ScriptGUIHooks{"ScriptGUIHooks"};
constinit CallTable<ScriptCollisionCalls> g_ScriptCollisionCalls{"ScriptCollisionCalls"};

// The GUI node and state went back on the main thread, in CleanupBeforeDestroy.
MonoBehaviour::~MonoBehaviour() = default;

void MonoBehaviour::InitializeClass()
{
    RegisterAllMessagesHandler(kClassID, &DispatchEngineMessage, &CanHandleEngineMessage);
    // A skin's own fields are read under the script component's stored type.
    RegisterRenamedField("MonoBehaviour", "customStyles", "m_CustomStyles");
    RegisterRenamedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    // The tables are installed under one owner name, and CleanupClass empties them by installing
    // blank ones under the same name.
    g_ScriptComponentLoadCalls.Install(
        "TavixMono", {&ProduceForLoad, [](Object& object)
                      {
                          MonoBehaviour* behaviour = FromObject(&object);
                          return behaviour != nullptr ? behaviour->GetScript().GetInstanceID() : 0;
                      }});
    g_UnloadScriptingHooks.Install("TavixMono", kUnloadHooks);
    g_ScriptComponentHooks.Install("TavixMono", kComponentHooks);
    g_RenderObjectCalls.Install("TavixMono", {[](Behaviour& behaviour) {
                                    static_cast<MonoBehaviour&>(behaviour).CallOnRenderObject();
                                }});
    RegisterMonoBehaviourPropertyBinding();
}

void MonoBehaviour::CleanupClass()
{
    g_ScriptComponentHooks.Install("TavixMono", {});
    g_UnloadScriptingHooks.Install("TavixMono", {});
    g_ScriptComponentLoadCalls.Install("TavixMono", {});
    g_RenderObjectCalls.Install("TavixMono", {});
}

// --- The managed instance ---

MonoBehaviour* MonoBehaviour::FromObject(Object* object)
{
    return object != nullptr && object->IsMonoBehaviourVirtual()
               ? static_cast<MonoBehaviour*>(object)
               : nullptr;
}

bool MonoBehaviour::IsInstanceAlive(ScriptingObjectPtr instance)
{
    // Reads the link stored in the managed object, not this component, which may already be gone.
    // That is why callers pass an instance they noted before the script call.
    return ScriptingObjectGetEnginePtr(instance) != nullptr;
}

ScriptingObjectPtr MonoBehaviour::GetInstance() const
{
    return reinterpret_cast<ScriptingObjectPtr>(GetCachedScriptingObject());
}

ScriptingClassPtr MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int32_t MonoBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptType() : kScriptTypeNotInitialized;
}

bool MonoBehaviour::CanScriptRun() const
{
    // Only a state machine script that is persistent and not shared between animators is barred;
    // its copies that are not persistent may run. Without a cache the answer is true, so callers
    // test for an instance as well.
    return m_ScriptCache == nullptr || !m_ScriptCache->IsStateMachineScript() ||
           m_ScriptCache->IsSharedBetweenAnimators() || !IsPersistent();
}

EngineString MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = m_Script.Deref())
        return script->GetScriptFullName();
    return ClassFullName(GetClass());
}

bool MonoBehaviour::HasMethod(int index) const
{
    // The table is null when no valid script is set, so callers need no separate test for that.
    // The index is not checked here; the engine message methods compare it with the cache's method
    // count first.
    return m_Methods != nullptr && m_Methods[index].method != nullptr;
}

ScriptingMethodPtr MonoBehaviour::GetMethod(int index) const
{
    return m_Methods != nullptr ? m_Methods[index].method : nullptr;
}

void MonoBehaviour::ReleaseMonoInstance()
{
    if (GetCachedScriptingObject() != nullptr)
        SetCachedScriptingObject(nullptr);
    // The table belongs to the cache, so the pointer is cleared before the reference that keeps
    // the cache alive is given up.
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        MonoScriptCache::Release(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
}

void MonoBehaviour::AcquireScriptCache(ScriptingClassPtr klass, MonoScript* script)
{
    // A component holds one cache reference at most; ReleaseMonoInstance or CleanupBeforeDestroy
    // gives it back.
    if (m_ScriptCache != nullptr)
        return;
    // The cache kept by the script asset is preferred, so components of one script share a method
    // table.
    MonoScriptCache* cache = script != nullptr && script->GetScriptCache() != nullptr
                                 ? script->GetScriptCache()
                                 : MonoScriptCache::Create(klass, GetInstanceID());
    MonoScriptCache::Retain(cache);
    m_ScriptCache = cache;
}

void MonoBehaviour::CreateMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr object,
                                       MonoScript* script)
{
    // Dropping the old instance first also clears the cache pointer; otherwise AcquireScriptCache
    // would keep the previous script's cache.
    ReleaseMonoInstance();
    AcquireScriptCache(script != nullptr ? script->GetClass() : klass, script);
    const int32_t type = m_ScriptCache->GetScriptType();
    // An unusable class leaves the component with a cache but no instance and no method table, so
    // later calls find no methods and do nothing.
    if (!IsValidScriptType(type))
    {
        EngineString name = script != nullptr ? script->GetScriptFullName() : ClassFullName(klass);
        EngineString message =
            MonoScriptCache::GetScriptTypeMessage(type, name.empty() ? "Unknown" : name.c_str());
        LogWithObject(message, kModeWarning, GetInstanceID());
        return;
    }
    m_Methods = &m_ScriptCache->GetMethod(0);
    // A managed object that already exists is only connected; no constructor is run for it here.
    if (object != nullptr)
    {
        ConnectScriptingObject(object, this);
        return;
    }
    ScriptingObjectPtr instance = ScriptingObjectNew(m_ScriptCache->GetClass());
    if (instance == nullptr)
    {
        LogWithObject(FormatString("The script behaviour '%s' could not be instantiated!",
                                   GetScriptFullClassName().c_str()),
                      kModeWarning, GetInstanceID());
        return;
    }
    // Connected before the constructor runs, so script code in it already finds its engine object.
    // An exception there is logged and the instance stays connected.
    ConnectScriptingObject(instance, this);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectInvokeDefaultConstructor(instance, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, ScriptingObjectGetInstanceID(instance), "");
}

void MonoBehaviour::ProduceForLoad(Object& object, int scriptInstanceID, Object* script)
{
    if (!object.IsMonoBehaviourVirtual())
        return;
    // Without a script class at hand the read sets the script and makes the
    // instance; taking the reference now would make that read a no-op.
    auto* monoScript = static_cast<MonoScript*>(script);
    if (monoScript == nullptr || monoScript->GetClass() == nullptr)
        return;
    auto& behaviour = static_cast<MonoBehaviour&>(object);
    // With the reference set here, the later read finds the same script in SetScript and leaves
    // this instance in place.
    behaviour.m_Script = PPtr<MonoScript>(scriptInstanceID);
    behaviour.CreateMonoInstance(monoScript->GetClass(), nullptr, monoScript);
}

void MonoBehaviour::RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr object)
{
    RebuildMonoInstance(klass, object, m_Script.Deref());
}

void MonoBehaviour::RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr object,
                                        MonoScript* script)
{
    // The old script must leave the lists, with its OnDisable, while its method table is still
    // there, because RemoveFromBehaviourLists asks HasMethod. The new script then joins with its
    // own methods.
    if (IsAddedToManager())
        RemoveFromManager();
    CreateMonoInstance(klass, object, script);
    if (IsAddedToManager())
        AddToManager();
}

void MonoBehaviour::WarnMissingScript() const
{
    if (GetClass() == nullptr)
        LogWithObject("The referenced script on this Behaviour is missing!", kModeWarning,
                      GetInstanceID());
}

void MonoBehaviour::SetScript(PPtr<MonoScript> script, ScriptingObjectPtr object)
{
    SetScript(script, object, kDerefDefault);
}

void MonoBehaviour::SetScript(PPtr<MonoScript> script, ScriptingObjectPtr object,
                              PPtrDerefMode mode)
{
    // Setting the script it already has does not rebuild, so the instance and its field values
    // stay. Null on null ends here too, with a warning if there is no class.
    if (script == m_Script)
    {
        WarnMissingScript();
        return;
    }
    // Stored even when it does not resolve: the rebuild then runs without a class, yet the
    // reference is kept.
    m_Script = script;
    MonoScript* resolved = script.DerefWithMode(mode);
    RebuildMonoInstance(resolved != nullptr ? resolved->GetClass() : nullptr, object, resolved);
}

void MonoBehaviour::SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr object)
{
    if (klass == nullptr)
    {
        WarnMissingScript();
        return;
    }
    MonoManager* manager = GetMonoManager();
    // A class that belongs to a script asset goes through SetScript, so the component refers to
    // that asset; a class without one is instantiated directly below.
    MonoScript* script = manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
    if (script != nullptr)
    {
        const char* name = ScriptingClassGetName(klass);
        if (!IsValidScriptType(script->GetScriptType()))
            ErrorStringObject(
                FormatString("Instance of %s couldn't be created. The the script class "
                             "needs to derive from ScriptableObject.",
                             name)
                    .c_str(),
                GetInstanceID());
        else if (script->GetClass() != nullptr)
        {
            SetScript(script, object);
            return;
        }
        else
            ErrorStringObject(
                FormatString("Instance of %s couldn't be created. All script needs to "
                             "successfully compile first!",
                             name)
                    .c_str(),
                GetInstanceID());
    }
    RebuildMonoInstance(klass, object);
}

void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& source)
{
    // A source without a script asset still has a class to copy, taken from its cache.
    if (MonoScript* script = source.m_Script.Deref())
        SetScript(script);
    else
        SetScriptFromClass(source.GetClass());
}

void MonoBehaviour::SetupNewObject()
{
    Reset();
    ResetFromContext();
    OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// --- Names ---

const char* MonoBehaviour::GetName() const
{
    // With a game object the component has that object's name, and setting the name renames the
    // object; m_Name serves only components without one, such as scriptable objects.
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name;
}

// --- Calling script methods ---

bool MonoBehaviour::InvokeLogged(ScriptingMethodPtr method)
{
    if (ScriptingMethodGetParameterCount(method) != 0)
        return true;
    return InvokeWithoutArguments(method);
}

bool MonoBehaviour::InvokeWithoutArguments(ScriptingMethodPtr method)
{
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = GetInstance();
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.Invoke();
    // False tells that the script threw; CallAwake uses this to disable the component.
    return invocation.exception == nullptr;
}

bool MonoBehaviour::InvokeEntry(int index)
{
    // The script cache accepted only entries that take no parameters.
    return InvokeWithoutArguments(GetMethod(index));
}

ScriptingMethodPtr MonoBehaviour::FindInstanceMethod(const char* name) const
{
    ScriptingClassPtr klass = GetClass();
    if (GetInstance() == nullptr || klass == nullptr)
        return nullptr;
    return ScriptingClassFindMethod(klass, name, -1, kScriptingFindInstanceOnly);
}

bool MonoBehaviour::CallMethodIfExists(const char* name)
{
    ScriptingClassPtr klass = GetClass();
    if (GetInstance() == nullptr || klass == nullptr)
        return false;
    ScriptingMethodPtr method =
        ScriptingClassFindMethod(klass, name, 0, kScriptingFindNoParameters);
    if (method == nullptr)
        return false;
    InvokeLogged(method);
    return true;
}

ScriptingObjectPtr MonoBehaviour::CallMethod(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                             ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    invocation.objectInstanceIDContextForException = GetInstanceID();
    // The exception is handed to the caller, and InvokeMethodOrCoroutine logs it; logging it here
    // too would report it twice.
    invocation.logException = false;
    const int32_t parameterCount = ScriptingMethodGetParameterCount(method);
    // An argument given to a method without parameters is ignored.
    if (parameterCount == 0)
    {
        ScriptingObjectPtr result = invocation.InvokeWithException(exception);
        return result;
    }
    TAVIX_FAIL_IF_OBJECT(
        argument == nullptr || parameterCount > 1,
        FormatString("Failed to call function %s of class %s\nCalling function %s with %s but "
                     "the function requires %d.",
                     ScriptingMethodGetName(method), GetScriptFullClassName().c_str(),
                     ScriptingMethodGetName(method),
                     argument == nullptr ? "no parameters" : "1 parameter", parameterCount)
            .c_str(),
        GetInstanceID(), nullptr);

    // The declared parameter type p is matched against the type a of the boxed argument. When
    // there is neither a match nor a conversion, nothing is added to the invocation, which is how
    // the fallback below is chosen.
    ScriptingTypePtr parameterType = ScriptingMethodGetParameterType(method, 0);
    const int32_t p = ScriptingTypeGetType(parameterType);
    ScriptingClassPtr parameterClass = ScriptingTypeGetClassOrElementClass(parameterType);
    ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
    const int32_t a = ScriptingTypeGetType(ScriptingClassGetType(argumentClass));
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (p >= kTypeBoolean && p <= kTypeDouble)
    {
        // Equal kinds need no conversion, so the boxed value is passed as it lies.
        if (a == p)
            invocation.AddStruct(ScriptingObjectUnbox(argument));
        else if (common != nullptr)
        {
            const void* data = ScriptingObjectUnbox(argument);
            // The value travels through a double, which holds each int32 and float exactly. An int
            // 3 for a float parameter has a = 8 and p = 12 and gives a boxed 3.0; a double 2.9 for
            // an int parameter is cut to 2.
            double value = 0;
            bool convertible = true;
            if (a == kTypeSingle)
                value = *static_cast<const float*>(data);
            else if (a == kTypeDouble)
                value = *static_cast<const double*>(data);
            else if (a == kTypeInt32)
                value = *static_cast<const int32_t*>(data);
            else
                convertible = false;
            // Stays null when the pair has no conversion, such as an int for a bool parameter,
            // which then goes to the reflection call. A converted value lies in a new managed box,
            // whose inner address AddStruct is given.
            ScriptingObjectPtr box = nullptr;
            if (convertible && p == kTypeDouble && a != kTypeDouble)
            {
                box = ScriptingObjectNew(common->floatDouble);
                *static_cast<double*>(ScriptingObjectUnbox(box)) = value;
            }
            else if (convertible && p == kTypeSingle && a != kTypeSingle)
            {
                box = ScriptingObjectNew(common->floatSingle);
                *static_cast<float*>(ScriptingObjectUnbox(box)) = static_cast<float>(value);
            }
            else if (convertible && p == kTypeInt32 && a != kTypeInt32)
            {
                box = ScriptingObjectNew(common->int32);
                *static_cast<int32_t*>(ScriptingObjectUnbox(box)) = static_cast<int32_t>(value);
            }
            if (box != nullptr)
                invocation.AddStruct(ScriptingObjectUnbox(box));
        }
    }
    else if (p == kTypeString)
    {
        if (a == kTypeString)
            invocation.AddObject(argument);
    }
    else if (p == kTypeObject)
        invocation.AddObject(argument);
    else if (p == kTypeValueType)
    {
        // Structs must be of exactly the same class, since their raw contents are passed.
        if (argumentClass == parameterClass)
            invocation.AddStruct(ScriptingObjectUnbox(argument));
    }
    else if (p == kTypeClass)
    {
        if (ScriptingClassIsSubclassOf(argumentClass, parameterClass))
            invocation.AddObject(argument);
    }

    // A count of 1 means that a case above accepted the argument; 0 means that none of them
    // fitted.
    if (invocation.arguments.GetCount() == 1)
        return invocation.InvokeWithException(exception);
    // Let the runtime's reflection call convert what the engine could not.
    if (common == nullptr || common->invokeMember == nullptr)
        return nullptr;
    ScriptingInvocation member(common->invokeMember);
    member.objectInstanceIDContextForException = GetInstanceID();
    member.logException = false;
    member.AddObject(GetInstance());
    member.AddString(ScriptingMethodGetName(method));
    member.AddObject(argument);
    return member.InvokeWithException(exception);
}

Coroutine* MonoBehaviour::InvokeMethodOrCoroutine(ScriptingMethodPtr method,
                                                  ScriptingObjectPtr argument)
{
    // Noted before the call, because the script may destroy this component in it. No coroutine is
    // started then, since CreateCoroutine would put it in the list of an object that is gone.
    ScriptingObjectPtr instance = GetInstance();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = CallMethod(method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, ScriptingObjectGetInstanceID(instance), "");
        return nullptr;
    }
    if (result == nullptr || !IsInstanceAlive(instance))
        return nullptr;
    return StartCoroutineFromResult(method, result);
}

// --- Message sequences ---

void MonoBehaviour::CallStartOnce()
{
    if (m_StartCalled)
        return;
    // Set before the script runs, so that a nested call cannot start it twice. Start can be
    // reached from the delayed call and from the first update pass; whichever comes first does the
    // work and the other returns here.
    m_StartCalled = 1;
    ScriptingObjectPtr instance = GetInstance();
    if (HasMethod(kScriptMessageCoroutineMain))
    {
        InvokeMethodOrCoroutine(GetMethod(kScriptMessageCoroutineMain), nullptr);
        if (!IsInstanceAlive(instance))
            return;
    }
    if (HasMethod(kScriptMessageCoroutineStart))
        InvokeMethodOrCoroutine(GetMethod(kScriptMessageCoroutineStart), nullptr);
}

void MonoBehaviourStartFromDelayedCall(Object* behaviour, void*)
{
    static_cast<MonoBehaviour*>(behaviour)->CallStartOnce();
}

void MonoBehaviour::CallUpdateMethod(int index)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !CanScriptRun())
        return;
    // Makes sure that Start has run before the first update, even if this pass comes before the
    // delayed call.
    if (!m_StartCalled)
    {
        CallStartOnce();
        if (!IsInstanceAlive(instance))
            return;
    }
    // Asked after Start, which may have deactivated the game object.
    if (HasMethod(index) && IsGameObjectActive())
        InvokeEntry(index);
}

void MonoBehaviour::Update()
{
    CallUpdateMethod(kScriptMessageUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod(kScriptMessageLateUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod(kScriptMessageFixedUpdate);
}

void MonoBehaviour::CallOnRenderObject()
{
    CallUpdateMethod(kScriptMessageOnRenderObject);
}

bool MonoBehaviour::IsScriptObjectScript() const
{
    if (m_ScriptCache == nullptr)
        return false;
    // State machine scripts count as script objects under the same condition that lets them run in
    // CanScriptRun; other scripts go by their type.
    if (m_ScriptCache->IsStateMachineScript())
        return m_ScriptCache->IsSharedBetweenAnimators() || !IsPersistent();
    const int32_t type = m_ScriptCache->GetScriptType();
    return type == kScriptTypeScriptableObject || type == kScriptTypeEditorScriptableObject;
}

bool MonoBehaviour::CallOnDisable(ScriptingObjectPtr instance)
{
    // The return value tells the caller whether the component may still be touched; the second
    // method is skipped when the first destroyed the component.
    if (HasMethod(kScriptMessageOnDisable))
    {
        InvokeEntry(kScriptMessageOnDisable);
        if (!IsInstanceAlive(instance))
            return false;
    }
    if (HasMethod(kScriptMessageOnDisableInternal))
        InvokeEntry(kScriptMessageOnDisableInternal);
    return IsInstanceAlive(instance);
}

void MonoBehaviour::CallAwake()
{
    // Set first, and even without an Awake method, because OnDisable and OnDestroy run only for
    // components that have passed this stage.
    m_AwakeCalled = 1;
    if (!HasMethod(kScriptMessageAwake))
        return;
    ScriptingObjectPtr instance = GetInstance();
    // An Awake that throws disables the component, so AddToManager sends it no OnEnable. The call
    // must come first in the condition, since only afterwards is it known whether the instance is
    // still alive.
    if (!InvokeEntry(kScriptMessageAwake) && IsInstanceAlive(instance))
        SetEnabled(false);
}

void MonoBehaviour::OnAfterLoad(AwakeMode awakeMode)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->UpdateSupportedMessages();
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
    {
        Behaviour::OnAfterLoad(awakeMode);
        return;
    }
    const bool active = gameObject != nullptr && gameObject->IsActive();
    const bool canRun = CanScriptRun();
    if ((awakeMode & kAnimationAwakeFromLoad) != 0 && active && canRun &&
        HasMethod(kScriptMessageOnDidApplyAnimationProperties))
        InvokeEntry(kScriptMessageOnDidApplyAnimationProperties);
    // An enabled component on an active object gets Awake and OnEnable from AddToManager, so
    // neither is called here. The rest of the method serves disabled components on active objects,
    // which still get Awake, and script objects, which have no game object.
    if (canRun && GetEnabled() && active)
    {
        Behaviour::OnAfterLoad(awakeMode);
        return;
    }
    const bool awakeDue = canRun && !m_AwakeCalled && active;
    // Worked out before CallAwake, which sets m_AwakeCalled; afterwards the test would be false
    // and OnEnable would be missed.
    const bool scriptObjectDue = !m_AwakeCalled && IsScriptObjectScript();
    if (awakeDue || scriptObjectDue)
    {
        CallAwake();
        if (!IsInstanceAlive(instance))
            return;
        if (scriptObjectDue && HasMethod(kScriptMessageOnEnable))
        {
            InvokeEntry(kScriptMessageOnEnable);
            if (!IsInstanceAlive(instance))
                return;
        }
    }
    Behaviour::OnAfterLoad(awakeMode);
}

namespace
{
// The camera on the behaviour's own game object, whose picture an
// "OnRenderImage" method draws: a component of exactly the camera class.
Camera* ImageFilterCamera(const MonoBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<Camera*>(gameObject->QueryComponentExactClass(ClassID(Camera)))
               : nullptr;
}

bool MethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attribute)
{
    return attribute != nullptr && ScriptingMethodHasAttribute(method, attribute);
}
}  // namespace

void MonoBehaviour::RenderImageThroughScript(Behaviour* filter, Object* source, Object* destination)
{
    auto& behaviour = static_cast<MonoBehaviour&>(*filter);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptMessageOnRenderImage);
    if (instance == nullptr || method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    // A null source or destination reaches the script as null.
    invocation.AddObject(source != nullptr ? GetOrCreateScriptingObject(source) : nullptr);
    invocation.AddObject(destination != nullptr ? GetOrCreateScriptingObject(destination)
                                                : nullptr);
    invocation.Invoke();
}

void MonoBehaviour::AddToBehaviourLists()
{
    MonoScript* script = m_Script.Deref();
    // Read on joining and used for the three update lists; a component whose script does not
    // resolve joins at 0.
    const int order = script != nullptr ? script->GetExecutionOrder() : 0;
    if (HasMethod(kScriptMessageUpdate))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (HasMethod(kScriptMessageFixedUpdate))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (HasMethod(kScriptMessageLateUpdate))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    const ScriptGUIHooks& guiHooks = g_ScriptGUIHooks.Get();
    // While the GUI hooks are not installed, the script gets no GUI calls.
    if (HasMethod(kScriptMessageOnGUI) && guiHooks.addBehaviour != nullptr)
    {
        m_GUINode.guiCall = guiHooks.call;
        m_GUINode.getObjectState = guiHooks.objectState;
        guiHooks.addBehaviour(m_GUINode);
    }
    if (HasMethod(kScriptMessageOnRenderObject))
        if (RenderRegistry* registry = GetRenderRegistryPtr())
            registry->AddRenderObjectBehaviour(m_RenderObjectNode);
    if (HasMethod(kScriptMessageOnRenderImage))
        if (Camera* camera = ImageFilterCamera(*this))
        {
            ScriptingMethodPtr method = GetMethod(kScriptMessageOnRenderImage);
            const CommonScriptingClasses* common = GetCommonScriptingClasses();
            // The filter is known by this component and RenderImageThroughScript, the same pair
            // that RemoveFromBehaviourLists passes to take it out. Both flags stay false when the
            // common classes are not there.
            ImageFilter filter = {this, &RenderImageThroughScript, false, false};
            if (common != nullptr)
            {
                filter.transformsToLDR =
                    MethodHasAttribute(method, common->imageEffectTransformsToLDR);
                filter.beforeTransparent = MethodHasAttribute(method, common->imageEffectOpaque);
            }
            camera->AddImageFilter(filter);
        }
}

void MonoBehaviour::RemoveFromBehaviourLists()
{
    // The nodes are unlinked whatever methods the script has, but the camera filter is found
    // through HasMethod, so this has to run while m_Methods still belongs to the script that was
    // added.
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
    if (HasMethod(kScriptMessageOnRenderImage))
        if (Camera* camera = ImageFilterCamera(*this))
            camera->RemoveImageFilter(this, &RenderImageThroughScript);
}

sound::DSP* MonoBehaviour::GetOrCreateFilterDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    // The filter is created on the first request, and only for an active object whose script has
    // the method. Once made it is kept until CleanupBeforeDestroy, even when the object goes
    // inactive.
    if (m_AudioCustomFilter == nullptr)
    {
        if (!HasMethod(kScriptMessageOnAudioFilterRead) || !IsGameObjectActive())
            return nullptr;
        m_AudioCustomFilter = audio->CreateCustomFilter(this);
    }
    return audio->GetOrCreateFilterDSP(m_AudioCustomFilter);
}

sound::DSP* MonoBehaviour::GetFilterDSP() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioCustomFilter != nullptr
               ? audio->GetFilterDSP(m_AudioCustomFilter)
               : nullptr;
}

ScriptingMethodPtr MonoBehaviour::GetAudioFilterReadMethod() const
{
    return GetMethod(kScriptMessageOnAudioFilterRead);
}

namespace
{
// Script filters follow the component's enable state.
void SetFilterBypass(const MonoBehaviour& behaviour, bool bypass)
{
    // GetFilterDSP gives null without an audio module, so the module needs no second test here,
    // and it never creates a filter.
    if (sound::DSP* dsp = behaviour.GetFilterDSP())
        GetIAudio()->SetDSPBypass(dsp, bypass);
}
}  // namespace

void MonoBehaviour::AddToManager()
{
    SetFilterBypass(*this, false);
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !CanScriptRun())
        return;
    // Gives Start to scripts without an update method too. It is queued each time the component is
    // added; after the first Start, CallStartOnce returns at once.
    if (HasMethod(kScriptMessageCoroutineStart) || HasMethod(kScriptMessageCoroutineMain))
        GetDelayedCallManager().CallDelayed(&MonoBehaviourStartFromDelayedCall, this, nullptr,
                                            nullptr, kStartCallMode, -10.0f, 0.0f);
    AddToBehaviourLists();
    if (!m_AwakeCalled)
    {
        CallAwake();
        // Awake may have destroyed the component or disabled it, by itself or by throwing;
        // OnEnable must not follow then.
        if (!IsInstanceAlive(instance) || !GetEnabled())
            return;
    }
    if (HasMethod(kScriptMessageOnEnable) && IsGameObjectActive())
        InvokeEntry(kScriptMessageOnEnable);
}

void MonoBehaviour::RemoveFromManager()
{
    // Done before the instance test, so that a component without a usable script still leaves the
    // lists and has its filter bypassed.
    RemoveFromBehaviourLists();
    SetFilterBypass(*this, true);
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !CanScriptRun())
        return;
    // OnDisable is sent only after a past Awake. If it destroys the instance, no member may be
    // used after it.
    if (m_AwakeCalled && !CallOnDisable(instance))
        return;
    // Behaviours destroyed at shutdown may outlive the manager.
    if ((HasMethod(kScriptMessageCoroutineStart) || HasMethod(kScriptMessageCoroutineMain)) &&
        GetManagerFromContext(kDelayedCallManagerSlot) != nullptr)
        GetDelayedCallManager().CancelCallDelayed(this, &MonoBehaviourStartFromDelayedCall, nullptr,
                                                  nullptr);
}

void MonoBehaviour::Deactivate(int operation)
{
    // Coroutines end with deactivation, not with disabling: RemoveFromManager does not stop them.
    StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

void MonoBehaviour::WillDestroyComponent()
{
    TAVIX_FAIL_IF(m_Destroying,
                  "DestroyImmediate should not be called on the same game object when "
                  "destroying a MonoBehaviour");
    // Set before OnDisable and OnDestroy, so that a script that destroys the component again from
    // them meets the test above.
    m_Destroying = 1;
    ScriptingObjectPtr instance = GetInstance();
    // A component that never got Awake gets no OnDestroy either.
    if (instance == nullptr || !m_AwakeCalled)
        return;
    const int32_t type = GetScriptType();
    // Objects without a game object never pass through RemoveFromManager.
    if ((type == kScriptTypeScriptableObject || type == kScriptTypeEditorScriptableObject) &&
        !CallOnDisable(instance))
        return;
    if (HasMethod(kScriptMessageOnDestroy))
        InvokeEntry(kScriptMessageOnDestroy);
}

bool MonoBehaviour::WillUnloadScriptableObject()
{
    ScriptingObjectPtr instance = GetInstance();
    // The result is true when there is no OnDisable to send, else whether the instance outlived
    // it.
    if (m_Script.Deref() == nullptr || instance == nullptr || !IsScriptObjectScript())
        return true;
    return CallOnDisable(instance);
}

void MonoBehaviour::CleanupBeforeDestroy()
{
    // Here on the main thread, not in the destructor, which may run on the
    // delete thread while the GUI passes go on.
    if (auto removeBehaviour = g_ScriptGUIHooks->removeBehaviour)
        removeBehaviour(m_GUINode, m_GUIState);
    else if (m_GUIState != nullptr)
        TAVIX_REQUIRED_CALL(g_ScriptGUIHooks, freeObjectState)(m_GUIState);
    m_GUIState = nullptr;
    // Runs while m_Methods is still set, as the camera filter is found by its method.
    RemoveFromBehaviourLists();
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DestroyCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    // Records that something still waits on would otherwise keep their pointer to this component.
    StopAllCoroutines();
    if (m_ScriptCache != nullptr)
    {
        MonoScriptCache::Release(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
    m_Methods = nullptr;
    Behaviour::CleanupBeforeDestroy();
}

// --- Engine messages ---

void MonoBehaviour::DispatchEngineMessage(Object* receiver, int messageID, MessageData& data)
{
    if (!receiver->IsMonoBehaviourVirtual())
        return;
    auto& behaviour = static_cast<MonoBehaviour&>(*receiver);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr || !behaviour.CanScriptRun())
        return;
    // Built-in script messages take the first kScriptMessageCount entries and engine messages
    // follow by id: id 3 is entry kScriptMessageCount + 3. The bound check keeps an id beyond the
    // table from reading past its end.
    const int index = kScriptMessageCount + messageID;
    if (index >= behaviour.m_ScriptCache->GetMethodCount())
        return;
    ScriptingMethodPtr method = behaviour.GetMethod(index);
    if (method == nullptr)
        return;
    const MessageIdentifier& message = GetMessageHandler().GetMessageIdentifier(messageID);
    // Disabled components still get messages, except those marked not to be sent to them.
    if (!behaviour.GetEnabled() && (message.options & MessageIdentifier::kDontSendToDisabled) != 0)
        return;

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    switch (data.parameterKind)
    {
        case kMessageParameterNone:
            break;
        case kMessageParameterInt:
            invocation.AddInt(data.GetData<int32_t>());
            break;
        case kMessageParameterBool:
            // The bool travels as an int32; any value but 0 is true.
            invocation.AddBoolean(data.GetData<int32_t>() != 0);
            break;
        case kMessageParameterFloat:
            invocation.AddFloat(data.GetData<float>());
            break;
        case kMessageParameterManagedObject:
        {
            ScriptingObjectPtr argument = reinterpret_cast<ScriptingObjectPtr>(data.managedObject);
            // A method without parameters gives a null class, which skips the type check. A null
            // argument skips it too, so both names exist when the error text is built.
            ScriptingClassPtr parameterClass = ScriptingMethodGetParameterCount(method) > 0
                                                   ? ScriptingTypeGetClassOrElementClass(
                                                         ScriptingMethodGetParameterType(method, 0))
                                                   : nullptr;
            TAVIX_FAIL_IF_OBJECT(
                argument != nullptr && parameterClass != nullptr &&
                    !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(argument), parameterClass),
                FormatString("%s couldn't be called because the expected parameter %s doesn't "
                             "match %s.",
                             ScriptingMethodGetName(method), ScriptingClassGetName(parameterClass),
                             ScriptingClassGetName(ScriptingObjectGetClass(argument)))
                    .c_str(),
                behaviour.GetInstanceID());
            invocation.AddObject(argument);
            break;
        }
        case kMessageParameterCollision:
        {
            // While no collision builder is installed, the script still gets the call, with null
            // for the collision.
            const auto collisionForScripts = g_ScriptCollisionCalls->collisionForScripts;
            invocation.AddObject(collisionForScripts != nullptr ? collisionForScripts(data)
                                                                : nullptr);
        }
        break;
        case kMessageParameterCollision2D:
        {
            IPhysics2D* physics = GetIPhysics2D();
            invocation.AddObject(physics != nullptr ? physics->CreateScriptingCollision2D(
                                                          *data.GetData<ContactPair2D*>())
                                                    : nullptr);
            break;
        }
        default:
            // Kinds not listed above carry an Object pointer, which the script receives as its
            // managed object.
            invocation.AddObject(GetOrCreateScriptingObject(data.GetData<Object*>()));
            break;
    }
    ScriptingObjectPtr result = invocation.Invoke();
    // A handler declared to return an enumerator goes on as a coroutine, unless it threw or
    // destroyed the component.
    if (invocation.exception == nullptr && result != nullptr && IsInstanceAlive(instance))
        behaviour.StartCoroutineFromResult(method, result);
}

bool MonoBehaviour::CanHandleEngineMessage(Object* receiver, int messageID)
{
    if (!receiver->IsMonoBehaviourVirtual())
        return false;
    auto& behaviour = static_cast<MonoBehaviour&>(*receiver);
    if (behaviour.GetInstance() == nullptr)
        return false;
    // The same index and bound as in DispatchEngineMessage; a change to the table's layout has to
    // reach both.
    const int index = kScriptMessageCount + messageID;
    return index < behaviour.m_ScriptCache->GetMethodCount() && behaviour.HasMethod(index);
}

uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    auto has = [this](const MessageIdentifier& message)
    {
        const int index = kScriptMessageCount + message.messageID;
        // A negative id would index into the built-in entries and report a method that is not the
        // message's own.
        return message.messageID >= 0 && index < m_ScriptCache->GetMethodCount() &&
               HasMethod(index);
    };
    // The bits add up: a script with OnCollisionEnter and OnTriggerStay gives 0x2 | 0x200 = 0x202.
    // Collision enter and exit share one bit, and so do the three 2D collision messages.
    uint32_t mask = 0;
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= 0x2;
    if (has(kOnCollisionStay))
        mask |= 0x1;
    if (has(kOnTriggerStay))
        mask |= 0x200;
    if (has(kOnWillRenderObject))
        mask |= 0x10;
    if (has(kOnAnimatorMove))
        mask |= 0x40;
    if (has(kOnAnimatorIK))
        mask |= 0x80;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= 0x100;
    return mask;
}

// --- Lookup ---

Component* GameObject::QueryComponentOfClassOrScript(int classID, const MonoScript* script) const
{
    // Other engine classes need no script and go by class id alone.
    if (classID != ClassID(MonoBehaviour))
        return QueryComponentDerivedFrom(classID);
    ScriptingClassPtr klass = script != nullptr ? script->GetClass() : nullptr;
    if (klass == nullptr)
        return nullptr;
    // Components are tried in their order on the object, and only one with a managed instance can
    // match.
    for (const ComponentPair& pair : m_Component)
    {
        if (!IsDerivedFromClassID(pair.classID, ClassID(MonoBehaviour)))
            continue;
        MonoBehaviour* behaviour = MonoBehaviour::FromObject(pair.component);
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance != nullptr &&
            ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), klass))
            return pair.component;
    }
    return nullptr;
}

// --- Stored form ---

template <class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read into a copy, since SetScript compares with m_Script: reading into the member itself
    // would make each script look unchanged, and no instance would be built.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kFieldHidden);
    if constexpr (TransferFunction::IsReading())
        SetScript(script, nullptr,
                  (transfer.GetOptions() & kResolveDuringLoad) != 0 ? kDerefDuringLoad
                                                                    : kDerefDefault);
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Rebuilds the instance only when remapping has changed the reference.
        if (transfer.IsWritingBack() && script != m_Script)
            SetScript(script);
    }
    // The script's own fields, once the instance of the script just read exists.
    if (ScriptingObjectPtr instance = GetInstance())
    {
        // Their byte offsets address the managed object (bit 31 set).
        if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
            transfer.SetSecondaryRange(
                instance, size_t(ScriptingClassGetInstanceSize(ScriptingObjectGetClass(instance))));
        // Without an instance this step is skipped, so only the engine's own fields are
        // transferred.
        g_ScriptFieldCalls.Filled().transferFields(
            &transfer, ScriptFieldCommandKey<TransferFunction>(), instance,
            ScriptingObjectGetClass(instance), m_ScriptCache);
    }
}

TAVIX_IMPLEMENT_TRANSFER(MonoBehaviour);
