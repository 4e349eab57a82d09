#pragma once
// One per script class: its script type and its method table, one entry per
// script message the engine calls (ScriptMessage) and one per registered
// engine message (at kScriptMessageCount + message ID). The table is filled and
// validated once, when the first behaviour or script asset of the class asks
// for it; a wrong signature is reported then and leaves its entry empty, so
// call sites only test an entry for null. Caches are shared through the script
// manager's registry and counted; built and used on the main thread.

#include <atomic>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptCommandCacheSlot.h"

// The script messages, entries 0 to 27 of every method table.
enum ScriptMessage
{
    kScriptMessageUpdate,
    kScriptMessageLateUpdate,
    kScriptMessageFixedUpdate,
    kScriptMessageAwake,
    kScriptMessageStart,
    kScriptMessageMain,
    kScriptMessageOnRenderObject,
    kScriptMessageOnEnable,
    kScriptMessageOnDisable,
    kScriptMessageOnDisableInternal,
    kScriptMessageCoroutineStart,
    kScriptMessageCoroutineMain,
    kScriptMessageOnRenderImage,
    kScriptMessageOnDrawGizmos,
    kScriptMessageOnGUI,
    kScriptMessageOnValidate,
    kScriptMessageOnSerializeNetworkView,
    kScriptMessageOnNetworkInstantiate,
    kScriptMessageOnDestroy,
    kScriptMessageOnAudioFilterRead,
    kScriptMessageOnDidApplyAnimationProperties,
    kScriptMessageOnStateEnter,
    kScriptMessageOnStateExit,
    kScriptMessageOnStateUpdate,
    kScriptMessageOnStateMove,
    kScriptMessageOnStateIK,
    kScriptMessageOnStateMachineEnter,
    kScriptMessageOnStateMachineExit,
    kScriptMessageCount
};

// The method name of each script message.
extern const char* const kScriptMessageNames[kScriptMessageCount];

// What a class is as a script. Only kScriptTypeMonoBehaviour,
// kScriptTypeScriptableObject and kScriptTypeEditorScriptableObject can be hosted.
enum ScriptType : int32_t
{
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeEditorScriptableObject = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6,
    kScriptTypeMissing = -7,
};

inline bool IsValidScriptType(int32_t type)
{
    return type >= kScriptTypeMonoBehaviour && type <= kScriptTypeEditorScriptableObject;
}

// What the network views (TavixNetwork) ask of the script caches while their
// class is initialised, empty otherwise.
struct ScriptRPCCalls
{
    // Receives the name of every instance method that carries the RPC
    // attribute.
    void (*registerRPCName)(const char* methodName);
};
extern constinit CallTable<ScriptRPCCalls> g_ScriptRPCCalls;

// "assembly:namespace:name" of the class.
EngineString GetScriptClassKey(ScriptingClassPtr klass);

class MonoScriptCache : public ScriptCommandCacheSlot
{
public:
    // The registered cache of the class, or a new one built now (count 1, the
    // registry's; 0 without a script manager). The owner's instance ID is used
    // in reports only. No reference is added for the caller: Retain.
    static MonoScriptCache* Create(ScriptingClassPtr klass, int32_t ownerInstanceID);
    // Counts one holder more and registers the cache unless its key is taken.
    static void Retain(MonoScriptCache* cache);
    // Counts one holder less; the last one frees it, and when only the registry
    // is left holding it, the registry lets go too.
    static void Release(MonoScriptCache* cache);
    static int32_t GetRefCount(const MonoScriptCache* cache);
    static EngineString GetScriptTypeMessage(int32_t scriptType, const char* className);

    int32_t GetScriptType() const { return m_ScriptType; }
    // Entry (null, 0) when the class has no valid method for it.
    const ScriptingMethodRef& GetMethod(int32_t index) const { return m_Methods[size_t(index)]; }
    int32_t GetMethodCount() const { return int32_t(m_Methods.size()); }
    const EngineString& GetClassKey() const { return m_ClassKey; }
    uint32_t GetClassKeyHash() const { return m_ClassKeyHash; }
    bool IsStateMachineScript() const { return m_IsStateMachineScript; }
    bool IsSharedBetweenAnimators() const { return m_SharedBetweenAnimators; }

    // Made and freed only by Create and Release.
    MonoScriptCache(ScriptingClassPtr klass, EngineString classKey);
    ~MonoScriptCache() = default;

private:
    void Build(int32_t ownerInstanceID);

    std::atomic<int32_t> m_RefCount;
    dynamic_array<ScriptingMethodRef> m_Methods;
    int32_t m_ScriptType;
    uint32_t m_ClassKeyHash;
    bool m_IsStateMachineScript;
    bool m_SharedBetweenAnimators;
    EngineString m_ClassKey;
};
