/*
 * Runs a script component's OnGUI between the managed begin and end entry points, and fills the
 * hook table through which such components join and leave the GUI manager's list. A pass enters by
 * RunPass and goes on in DoGUI, which opens the clip stack and the GUI state, calls the managed
 * code and closes both again. The component's own slot holds its object state, created on first
 * need by whichever of ObjectStateOf and DoGUI comes first.
 */
#include "Runtime/IMGUI/ScriptGUIPass.h"

#include <initializer_list>

#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"

namespace
{
MonoBehaviour& Behaviour(GUIListNode& node)
{
    return *static_cast<MonoBehaviour*>(node.owner);
}

ObjectGUIState& ObjectStateOf(GUIListNode& node)
{
    // A reference to the component's slot, so the state created below is stored there and the next
    // call finds it.
    ObjectGUIState*& slot = Behaviour(node).GUIStateSlot();
    if (slot == nullptr)
        slot = TAVIX_NEW(ObjectGUIState, kMemManager)();
    return *slot;
}

bool RunPass(GUIListNode& node, int layoutKind, int skinMode)
{
    return Behaviour(node).DoGUI(layoutKind, skinMode);
}

void AddBehaviour(GUIListNode& node)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddGUIBehaviour(node);
}

void FreeObjectState(ObjectGUIState* objectState)
{
    if (objectState != nullptr)
        TAVIX_DELETE(objectState, kMemManager);
}

void RemoveBehaviour(GUIListNode& node, ObjectGUIState* objectState)
{
    // With a manager, node and state are both left to it; the return keeps the state from being
    // freed here as well.
    if (GUIManager* manager = GetGUIManagerPtr())
    {
        manager->RemoveGUIBehaviour(node, objectState);
        return;
    }
    node.Unlink();
    FreeObjectState(objectState);
}

const ScriptGUIHooks kHooks = {&AddBehaviour, &RemoveBehaviour, &RunPass, &ObjectStateOf,
                               &FreeObjectState};

// A managed entry point with integer arguments, its exception logged.
void InvokeGUIEntry(ScriptingMethodPtr method, int32_t instanceID,
                    std::initializer_list<int> values)
{
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    for (int value : values)
        invocation.AddInt(value);
    // Names the component that a logged exception belongs to.
    invocation.objectInstanceIDContextForException = instanceID;
    invocation.Invoke();
}
}  // namespace

bool EndGUIFromException(ScriptingExceptionPtr exception)
{
    static ScriptingMethodPtr s_Method = nullptr;
    // A failed lookup leaves the null in place and is tried again at the next exception; a found
    // method is kept.
    if (s_Method == nullptr)
        s_Method = FindOptionalMethod("TavixEngine.dll", "TavixEngine", "GUIUtility",
                                      "EndGUIFromException");
    if (s_Method == nullptr)
        return false;
    ScriptingInvocation invocation(s_Method);
    invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(exception));
    invocation.logException = false;
    return invocation.InvokeReturnBool();
}

void InstallScriptGUIHooks()
{
    g_ScriptGUIHooks.Install("TavixIMGUI", kHooks);
}

void RemoveScriptGUIHooks()
{
    // The other hooks become null, while a component that outlives the manager can still free its
    // state.
    g_ScriptGUIHooks.Install("TavixIMGUI", {.freeObjectState = &FreeObjectState});
}

bool MonoBehaviour::DoGUI(int layoutFlag, int skinMode)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !HasMethod(kScriptMessageOnGUI))
        return false;
    // Runs before the clip stack and the GUI state are opened, so that script code in Start stays
    // outside the pass.
    CallStartOnce();

    GUIState& state = GetGUIState();
    InputEvent& event = state.GetCurrentEvent();
    state.clipState.BeginOnGUI(event);
    if (m_GUIState == nullptr)
        m_GUIState = TAVIX_NEW(ObjectGUIState, kMemManager)();
    state.BeginOnGUI(*m_GUIState);

    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    const int32_t instanceID = GetInstanceID();
    InvokeGUIEntry(common != nullptr ? common->beginGUI : nullptr, instanceID,
                   {skinMode, instanceID, layoutFlag});

    ScriptingInvocationNoArgs onGUI(GetMethod(kScriptMessageOnGUI));
    onGUI.object = instance;
    // Not logged here, because the exception may be a deliberate end of the pass, which
    // EndGUIFromException decides below.
    onGUI.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    onGUI.InvokeWithException(&exception);

    if (exception != nullptr)
    {
        const bool ended = EndGUIFromException(exception);
        // OnGUI may have stopped between a push and its pop, so the stack is emptied instead of
        // going through the balance check of EndOnGUI.
        state.clipState.Clear();
        state.EndOnGUI();
        if (!ended)
        {
            LogScriptingException(exception, instanceID, "");
            return false;
        }
    }
    else
    {
        InvokeGUIEntry(common != nullptr ? common->endGUI : nullptr, instanceID, {layoutFlag});
        state.EndOnGUI();
        state.clipState.EndOnGUI(state.GetCurrentEvent());
    }
    // True tells the caller that the event was consumed; a pass ended on purpose gets here too.
    return state.GetCurrentEvent().type == InputEvent::kUsed;
}
