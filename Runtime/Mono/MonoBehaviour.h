#pragma once
// MonoBehaviour (class 114): the engine object that hosts one instance of a
// script class, either as a component on a game object (scripts derived from
// TavixEngine.MonoBehaviour) or as a free script object (ScriptableObject). It
// calls the script's messages (Awake, OnEnable, Start, Update, LateUpdate,
// FixedUpdate, OnDisable, OnDestroy and the engine messages), runs its
// coroutines and keeps its place in the behaviour update lists.
//
// Every message sequence keeps the managed instance on the stack and stops at
// the first callback after which it is no longer alive (its engine pointer
// cleared: the script destroyed its own object). Main thread only.

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class AudioCustomFilter;
class MonoScript;
class MonoScriptCache;
namespace sound
{
class DSP;
}
struct MessageData;

class MonoBehaviour : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit MonoBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);

    // Registers the engine-message handlers and the hooks that the object
    // model, the loader and the unused-asset scan call for script components.
    static void InitializeClass();
    static void CleanupClass();

    // Object
    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsMonoBehaviourVirtual() const override { return true; }
    // Component
    uint32_t GetSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(int operation) override;
    // Behaviour
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // The render registry's pass after a camera drew: "OnRenderObject", after
    // the first start, while the game object is active.
    void CallOnRenderObject();
    void AddToManager() override;
    void RemoveFromManager() override;

    // The script. SetScript with the reference it already has only warns when
    // the script is missing; otherwise the managed instance is made anew (the
    // given object becomes it when one is given).
    void SetScript(PPtr<MonoScript> script, ScriptingObjectPtr object = nullptr);
    void SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr object = nullptr);
    // The source's script, or its class when the script does not resolve.
    void CopyScriptFrom(const MonoBehaviour& source);
    PPtr<MonoScript> GetScript() const { return m_Script; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingClassPtr GetClass() const;
    // kScriptTypeNotInitialized without a cache.
    int32_t GetScriptType() const;
    // "Namespace.Class" from the script, else from the class; empty without both.
    EngineString GetScriptFullClassName() const;
    // The managed instance (the cached scripting object), or null.
    ScriptingObjectPtr GetInstance() const;
    // False for persistent state-machine templates, whose messages never run.
    bool CanScriptRun() const;
    bool IsAwakeCalled() const { return m_AwakeCalled != 0; }
    bool IsStartCalled() const { return m_StartCalled != 0; }
    bool IsDestroying() const { return m_Destroying != 0; }

    // Replaces the managed instance: the given object, or a new object of the
    // class whose constructor runs after it is attached.
    void CreateMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr object, MonoScript* script);
    void RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr object);
    // A script component produced on the loading thread: its script reference
    // and managed instance, before its data is read, so that references read
    // earlier find it; nothing when the script or its class is not at hand.
    static void ProduceForLoad(Object& behaviour, int scriptInstanceID, Object* script);
    void ReleaseMonoInstance();
    // A script object made from code: reset, then awake with mode 4.
    void SetupNewObject();
    void WarnMissingScript() const;

    // Calling script methods.
    ScriptingMethodPtr FindInstanceMethod(const char* name) const;
    // Parameterless method by name (bases searched), called logged; whether found.
    bool CallMethodIfExists(const char* name);
    // Calls without arguments, logged; true when nothing was thrown.
    bool InvokeLogged(ScriptingMethodPtr method);
    // Calls with at most one argument, converted to the parameter as the engine
    // converts send-message arguments; the exception goes to *exception.
    ScriptingObjectPtr CallMethod(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                  ScriptingExceptionPtr* exception);
    // CallMethod, logging an exception; an enumerator result starts a coroutine.
    Coroutine* InvokeMethodOrCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    // Main, then Start, once per behaviour.
    void CallStartOnce();
    // The script's OnGUI for the GUI state's current event, between the
    // managed GUI's begin and end; true when the event came back used. Defined
    // with the GUI's engine side (Runtime/IMGUI/ScriptGUIPass.cpp).
    bool DoGUI(int layoutFlag, int skinMode);
    // The control IDs and Tab record of its GUI passes; null before the first.
    ObjectGUIState*& GUIStateSlot() { return m_GUIState; }
    // Before the unused-asset scan deletes a script object: its OnDisable
    // calls; whether the instance is still alive.
    bool WillUnloadScriptableObject();

    // The handler pair for engine messages of class 114.
    static void DispatchEngineMessage(Object* receiver, int messageID, MessageData& data);
    static bool CanHandleEngineMessage(Object* receiver, int messageID);

    // Coroutines (Coroutine.cpp).
    Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method);
    Coroutine* StartCoroutineFromResult(ScriptingMethodPtr method, ScriptingObjectPtr result);
    Coroutine* StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    // The script-facing starts: the managed Coroutine object, or null.
    ScriptingObjectPtr StartCoroutineByNameManaged(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineManaged(ScriptingObjectPtr enumerator);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineByHandle(Coroutine* coroutine);
    void StopAllCoroutines();
    CoroutineList& GetCoroutines() { return m_Coroutines; }

    // The script filter's unit, made when the class handles OnAudioFilterRead
    // and the game object is active; null without an audio module.
    sound::DSP* GetOrCreateFilterDSP();
    // The unit of an existing script filter, else null.
    sound::DSP* GetFilterDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    // The cached OnAudioFilterRead, or null.
    ScriptingMethodPtr GetAudioFilterReadMethod() const;
    // A camera chain's step (the image filter entry of a script with
    // "OnRenderImage" on a camera's game object): OnRenderImage(source,
    // destination).
    static void RenderImageThroughScript(Behaviour* filter, Object* source, Object* destination);

    // The object when it is a script component (a class of another kind may
    // stand in for class 114 in tests), else null.
    static MonoBehaviour* FromObject(Object* object);
    // Managed-instance checks for code that calls scripts.
    static bool IsInstanceAlive(ScriptingObjectPtr instance);

protected:
    ~MonoBehaviour() override;

private:
    void SetScript(PPtr<MonoScript> script, ScriptingObjectPtr object, PPtrDerefMode mode);
    void RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr object,
                             MonoScript* script);
    bool HasMethod(int index) const;
    ScriptingMethodPtr GetMethod(int index) const;
    // Invokes the table entry without arguments, logged.
    bool InvokeEntry(int index);
    bool InvokeWithoutArguments(ScriptingMethodPtr method);
    void CallUpdateMethod(int index);
    void CallAwake();
    // OnDisable, then OnDisableINTERNAL while alive; whether still alive.
    bool CallOnDisable(ScriptingObjectPtr instance);
    // A script object's messages run without a game object: script-object
    // classes, and state-machine scripts that are shared or not persistent.
    bool IsScriptObjectScript() const;
    void AcquireScriptCache(ScriptingClassPtr klass, MonoScript* script);
    void AddToBehaviourLists();
    void RemoveFromBehaviourLists();

    PPtr<MonoScript> m_Script;
    EngineString m_Name;
    MonoScriptCache* m_ScriptCache;
    const ScriptingMethodRef* m_Methods;
    CoroutineList m_Coroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    GUIListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    ObjectGUIState* m_GUIState = nullptr;
    uint8_t m_AwakeCalled;
    uint8_t m_StartCalled;
    uint8_t m_Destroying;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
};

// What the GUI's engine side (TavixIMGUI) lends script components while the GUI
// manager exists, empty otherwise: a script with OnGUI joins its list with
// these functions. freeObjectState stays after the manager is gone, for the
// object states made while it was there.
struct ScriptGUIHooks
{
    void (*addBehaviour)(GUIListNode& node);
    // The behaviour is being destroyed: its node leaves for good, and its
    // object state (may be null) is the hook's to free.
    void (*removeBehaviour)(GUIListNode& node, ObjectGUIState* objectState);
    GUIListNode::GUICall call;
    GUIListNode::ObjectStateGetter objectState;
    void (*freeObjectState)(ObjectGUIState* objectState);
};
extern constinit CallTable<ScriptGUIHooks> g_ScriptGUIHooks;

// What the 3D physics module (TavixDynamics) lends script components while its
// class is initialised, empty otherwise.
struct ScriptCollisionCalls
{
    // The script object a 3D collision message carries (without it scripts get
    // none).
    ScriptingObjectPtr (*collisionForScripts)(const MessageData& data);
};
extern constinit CallTable<ScriptCollisionCalls> g_ScriptCollisionCalls;

// The queued first call of Main and Start (a delayed call of the behaviour).
void MonoBehaviourStartFromDelayedCall(Object* behaviour, void* userData);
