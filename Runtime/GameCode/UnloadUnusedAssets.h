#pragma once
// Unloading unused assets: a mark-and-sweep over every live object. The roots
// are the scene's components, the managers, objects flagged never to unload
// (kHideFlagDontUnloadUnusedAsset) and, with scripts included, what the scripts still reach;
// everything reachable from them through object references is kept, the rest
// is deleted through the batch deleter. Main thread; runs only on request.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

class Object;
struct GarbageCollectorState;

// What only script hosting knows, installed by the script component class
// (TavixMono) and emptied at its clean-up. Without them the script steps do
// nothing.
struct UnloadScriptingHooks
{
    // The managed class of engine objects: the reachability scans report objects of it.
    ScriptingClassPtr (*engineObjectClass)();
    // The instance ID of a script component's script, 0 for none.
    int (*scriptInstanceID)(Object* behaviour);
    // Calls visit(object, context) with the managed object of each running
    // coroutine of the script component.
    void (*forEachCoroutineObject)(Object* behaviour, void (*visit)(ScriptingObjectPtr, void*),
                                   void* context);
    // Before a script component is deleted: may run its OnDisable and
    // OnDisableINTERNAL; answers whether its script object still exists.
    bool (*unloadNotification)(Object* behaviour);
};

extern constinit CallTable<UnloadScriptingHooks> g_UnloadScriptingHooks;

// The reachability scan of managed objects, which script hosting
// (TavixScripting) installs at start-up (Runtime/Scripting/CoreScriptingCalls.cpp);
// without it no scan runs.
struct ScriptReachabilityCalls
{
    // Every reachable object of the filter class is reported once, in batches
    // of at most maximumCount.
    ScriptingLivenessState* (*begin)(ScriptingClassPtr filter, int32_t maximumCount,
                                     void (*report)(ScriptingObjectPtr* objects, int32_t count,
                                                    void* userData),
                                     void* userData);
    void (*fromStatics)(ScriptingLivenessState* state);
    void (*fromRoot)(ScriptingObjectPtr root, ScriptingLivenessState* state);
    void (*end)(ScriptingLivenessState* state);
    int32_t (*instanceID)(ScriptingObjectPtr object);
};
extern constinit CallTable<ScriptReachabilityCalls> g_ScriptReachabilityCalls;

class GenericSlowGarbageCollector;
// Marks what an object references in place of the walk through its transfer;
// a class's marker serves its subclasses too. Null removes it.
using UnloadDependencyMarker = void (*)(Object& object, GenericSlowGarbageCollector& collector);
void SetDependencyMarker(int classID, UnloadDependencyMarker marker);

// Deletes every object that nothing alive references, then prints the count and
// the timings to the console.
void UnloadUnusedAssets(bool includeScripts);

// The marking visitor: every reference its transfer visits marks the object
// referred to; each newly marked object waits on its own stack to be processed.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorState& state);
    GenericSlowGarbageCollector(const GenericSlowGarbageCollector&) = delete;
    GenericSlowGarbageCollector& operator=(const GenericSlowGarbageCollector&) = delete;
    virtual ~GenericSlowGarbageCollector() = default;

    // Marks the object of a reference and answers the ID unchanged.
    int GenerateInstanceID(int instanceID, uint32_t transferFlags);
    int RemapID(int instanceID, uint32_t metaFlags) override
    {
        return GenerateInstanceID(instanceID, metaFlags);
    }
    // ID 0, unknown IDs and marked objects are passed over.
    void MarkObject(int instanceID);

    GarbageCollectorState& GetState() { return m_State; }
    PPtrRemapTransfer& GetTransfer() { return m_Transfer; }
    dynamic_array<int>& GetMarkStack() { return m_MarkStack; }
    ScriptingLivenessState* GetReachability() const { return m_Reachability; }
    void SetReachability(ScriptingLivenessState* reachability) { m_Reachability = reachability; }

    // Reachability callback: marks the engine object of every managed object.
    static void OnReachableScriptObjects(ScriptingObjectPtr* objects, int32_t count,
                                         void* userData);

private:
    GarbageCollectorState& m_State;
    dynamic_array<int> m_MarkStack;
    PPtrRemapTransfer m_Transfer;
    ScriptingLivenessState* m_Reachability = nullptr;
};
