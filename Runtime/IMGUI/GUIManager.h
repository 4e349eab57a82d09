#pragma once
// The immediate-mode GUI's manager: the list of behaviours with a GUI pass,
// the per-frame pass over the queued input events (front to back, until a
// control uses the event) and the repaint after the cameras (back to front).
// Each pass first lays the behaviours out to sort them by depth. One
// instance, made at engine start. Main thread only.

#include <cstdint>

#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class MemoryPool;

// One behaviour of the last layout pass, in the manager's depth-sorted list.
struct SortedGUIObject
{
    SortedGUIObject* prev;
    SortedGUIObject* next;
    int32_t depth;
    GUIListNode* behaviour;
    GUIListNode::GUICall guiCall;
    GUIListNode::ObjectStateGetter getObjectState;
};
static_assert(sizeof(SortedGUIObject) <= 48);

class GUIManager
{
public:
    // Makes the manager and the GUI state and hooks the passes into the frame;
    // Destroy undoes it.
    static void Create();
    static void Destroy();

    // Appends the node at the end of the list, out of any list it is in.
    void AddGUIBehaviour(BehaviourListNode& node);
    // Takes a destroyed behaviour's node out of the list and frees its object
    // state (may be null): a pass in progress calls it no more, and frees the
    // state when it ends, since the behaviour's own pass may still be using it.
    void RemoveGUIBehaviour(BehaviourListNode& node, ObjectGUIState* objectState);
    // The frame's queued events through every behaviour; the used ones leave
    // the queue.
    void ProcessQueuedEvents();
    // The newest event seen so far, as a repaint, back to front.
    void Repaint();
    // One event through every behaviour; its type afterwards is what the pass
    // left (12 when a control used it). An event handed over while another
    // goes through the behaviours (from inside a GUI pass) is left untouched.
    void DoGUIEvent(InputEvent& event, bool frontToBack);

    bool GetMouseUsed() const { return m_MouseUsed != 0; }
    GUIKeyboardState& GetKeyboardState() { return m_KeyboardState; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    // The behaviours of the last layout pass, lowest depth first.
    int GetSortedCount() const { return m_SortedCount; }

    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

private:
    // One behaviour an event goes through; node null once it is destroyed.
    struct PassEntry
    {
        GUIListNode* node;
        GUIListNode::GUICall guiCall;
        GUIListNode::ObjectStateGetter getObjectState;
    };

    void RunEvent(InputEvent& event, bool frontToBack);
    void ClearSortedObjects();
    void ReleaseWindowScriptReferences();
    void AppendSortedObject(GUIListNode& node, GUIListNode::GUICall guiCall,
                            GUIListNode::ObjectStateGetter getObjectState, int depth);
    void SortByDepth();

    BehaviourListNode m_Behaviours{nullptr};
    uint8_t m_MouseUsed = 0;
    SortedGUIObject m_SortedHead{};
    int m_SortedCount = 0;
    InputEvent m_LastEvent;
    GUIKeyboardState m_KeyboardState;
    // While an event goes through the behaviours: the ones it calls, and the
    // object states of behaviours destroyed meanwhile.
    dynamic_array<PassEntry>* m_PassEntries = nullptr;
    dynamic_array<ObjectGUIState*> m_ReleasedStates{kMemManager};
    bool m_InEvent = false;
};

GUIManager& GetGUIManager();
GUIManager* GetGUIManagerPtr();
// The frame's GUI event pass and repaint through the manager.
void InstallGUIFrameHooks();
void RemoveGUIFrameHooks();
