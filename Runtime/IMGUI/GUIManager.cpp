/*
 * Runs input events and repaints through the registered GUI behaviours and the script windows. Two
 * frame steps enter here: one feeds the queued events through the behaviours, the other repaints
 * from the last event kept by the first. Both end in RunEvent, which lays everything out, builds a
 * ring sorted by depth from the result, then walks that ring forwards for input or backwards for
 * painting. The keyboard state is lent to the shared GUI state for the length of an event and
 * handed back on both exits. Create must run before GetGUIManager is used.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/MemoryPool.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIWindowCalls.h"
#include "Runtime/IMGUI/ScriptGUIPass.h"

GUIState* GUIStateDetail::g_State = nullptr;

namespace
{
GUIManager* s_Manager = nullptr;
GUIIDState* s_IDState = nullptr;
MemoryPool* s_SortedObjectPool = nullptr;

// The windows' steps of a pass: nothing to do before a script declared a window.
void DispatchWindowEvent(GUIState& state, bool noModal)
{
    if (state.windowManager != nullptr)
        g_GUIWindowCalls.Filled().dispatchEvent(state, true, noModal);
}

void RepaintOrLayoutWindows(GUIState& state, bool noModal)
{
    if (state.windowManager != nullptr)
        g_GUIWindowCalls.Filled().repaintOrLayout(state, noModal);
}

MemoryPool& SortedObjectPool()
{
    if (s_SortedObjectPool == nullptr)
    {
        // The header asserts that SortedGUIObject takes at most 48 bytes, so the block size works
        // out as 48.
        s_SortedObjectPool = TAVIX_NEW(MemoryPool, kMemPoolAlloc)(
            false, "mempoolalloc", int(sizeof(SortedGUIObject) < 48 ? 48 : sizeof(SortedGUIObject)),
            32 * 1024);
        RegisterStaticMemoryPool(s_SortedObjectPool);
    }
    return *s_SortedObjectPool;
}

// Stable merge sort by depth of a null-terminated chain linked through next.
SortedGUIObject* MergeSortByDepth(SortedGUIObject* first, int count)
{
    if (count < 2)
    {
        if (first != nullptr)
            first->next = nullptr;
        return first;
    }
    // With depths 2, 0, 2, 1 the halves sort to 0, 2 and 1, 2 and merge to 0, 1, 2, 2, the first 2
    // still ahead of the second. An odd count gives the extra object to the second half: 5 splits
    // into 2 and 3.
    const int half = count / 2;
    SortedGUIObject* second = first;
    // The start of the second half must be found before the first half is sorted, because that
    // sort relinks next and cuts the chain at its end.
    for (int i = 0; i < half; ++i)
        second = second->next;
    SortedGUIObject* a = MergeSortByDepth(first, half);
    SortedGUIObject* b = MergeSortByDepth(second, count - half);
    SortedGUIObject head{};
    SortedGUIObject* tail = &head;
    while (a != nullptr && b != nullptr)
    {
        // Equal depths keep the earlier one first.
        SortedGUIObject*& taken = b->depth < a->depth ? b : a;
        tail->next = taken;
        tail = taken;
        // taken is a reference to a or b, so this advances the chain the object came from. It has
        // to follow the tail update, which still needs the object itself.
        taken = taken->next;
    }
    // At most one chain has objects left, already in order and null-terminated, so it is hung on
    // whole.
    tail->next = a != nullptr ? a : b;
    return head.next;
}

void ProcessQueuedGUIEvents()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->ProcessQueuedEvents();
}

// GUI drawing runs with the device's render flag off.
void RepaintGUI()
{
    GUIManager* manager = GetGUIManagerPtr();
    if (manager == nullptr)
        return;
    if (!IsGfxDevice())
    {
        manager->Repaint();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // The old value is put back afterwards instead of a fixed true, so a flag that was already off
    // stays off.
    const bool flag = device.GetRenderFlag();
    device.SetRenderFlag(false);
    manager->Repaint();
    device.SetRenderFlag(flag);
}
}  // namespace

GUIManager::GUIManager()
{
    m_Behaviours.MakeEmptyHead();
    // The sorted list is a ring through this head. A head linked to itself means empty, so
    // inserting and walking need no null checks.
    m_SortedHead.prev = m_SortedHead.next = &m_SortedHead;
}

GUIManager::~GUIManager()
{
    ClearSortedObjects();
    for (ObjectGUIState* released : m_ReleasedStates)
        TAVIX_DELETE(released, kMemManager);
    // The window manager hangs on the keyboard state, which is back in this object between events,
    // so it is deleted from here.
    if (m_KeyboardState.windowManager != nullptr)
        g_GUIWindowCalls.Filled().deleteManager(m_KeyboardState.windowManager);
}

void GUIManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = TAVIX_NEW(GUIManager, kMemManager)();
    GUIStateDetail::g_State = TAVIX_NEW(GUIState, kMemManager)();
    s_IDState = TAVIX_NEW(GUIIDState, kMemManager)();
    GUIStateDetail::g_State->idState = s_IDState;
    // The hooks go in last, when the manager, GUI state and ID state they lead to exist. Destroy
    // takes them out first for the same reason.
    InstallGUIFrameHooks();
    InstallScriptGUIHooks();
}

void GUIManager::Destroy()
{
    if (s_Manager == nullptr)
        return;
    RemoveGUIFrameHooks();
    RemoveScriptGUIHooks();
    TAVIX_DELETE(GUIStateDetail::g_State, kMemManager);
    TAVIX_DELETE(s_IDState, kMemManager);
    TAVIX_DELETE(s_Manager, kMemManager);
    GUIStateDetail::g_State = nullptr;
    s_IDState = nullptr;
    s_Manager = nullptr;
}

void GUIManager::AddGUIBehaviour(BehaviourListNode& node)
{
    // The list's own head can't be inserted before itself. For other nodes, inserting before the
    // head of the ring means appending at the end.
    if (&node == &m_Behaviours)
        return;
    node.InsertBefore(m_Behaviours);
}

void GUIManager::RemoveGUIBehaviour(BehaviourListNode& node, ObjectGUIState* objectState)
{
    node.Unlink();
    // No pass entries means that no behaviour is being called, so the state can go at once. The
    // sorted list may keep the old pointer, but RunEvent rebuilds that list before it reads it.
    if (m_PassEntries == nullptr)
    {
        if (objectState != nullptr)
            TAVIX_DELETE(objectState, kMemManager);
        return;
    }
    // Layout walks the entries and the later steps walk the sorted list, so the node is cleared in
    // both. The records stay in place, which keeps a walk in progress and its counting intact.
    for (PassEntry& entry : *m_PassEntries)
        if (entry.node == &node)
            entry.node = nullptr;
    for (SortedGUIObject* o = m_SortedHead.next; o != &m_SortedHead; o = o->next)
        if (o->behaviour == &node)
            o->behaviour = nullptr;
    if (objectState != nullptr)
        m_ReleasedStates.push_back(objectState);
}

void GUIManager::ProcessQueuedEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    const size_t count = queue.GetEventCount();
    if (count == 0)
        return;
    // Taken before mouse moves are skipped below, so a move that no behaviour receives as an event
    // still supplies the data for the next repaint.
    m_LastEvent = queue.GetEvent(count - 1);
    dynamic_array<size_t> used(kMemTempAlloc);
    // The count is read again on each turn because a GUI pass may shrink the queue.
    for (size_t i = 0; i < count && i < queue.GetEventCount(); ++i)
    {
        InputEvent event = queue.GetEvent(i);
        if (event.type == InputEvent::kMouseMove)
            continue;
        DoGUIEvent(event, true);
        if (event.type == InputEvent::kUsed)
            used.push_back(i);
    }
    // Removal goes from the highest index down so that the remaining indexes stay right. With 1
    // and 3 used, removing 1 first would move the event at 3 to 2.
    for (size_t i = used.size(); i-- > 0;)
        if (used[i] < queue.GetEventCount())
            queue.RemoveEvent(used[i]);
}

void GUIManager::Repaint()
{
    InputEvent event = m_LastEvent;
    event.type = InputEvent::kRepaint;
    DoGUIEvent(event, false);
}

void GUIManager::DoGUIEvent(InputEvent& event, bool frontToBack)
{
    // The current event, the lent keyboard state, the sorted list and the
    // pass entries are the outer event's until it ends.
    if (m_InEvent)
        return;
    m_InEvent = true;
    // The destructor clears the flag however RunEvent is left. A flag left set would make
    // DoGUIEvent ignore every later event.
    struct Running
    {
        bool& flag;
        ~Running() { flag = false; }
    } running{m_InEvent};
    RunEvent(event, frontToBack);
}

void GUIManager::RunEvent(InputEvent& event, bool frontToBack)
{
    GUIState& state = GetGUIState();
    state.MakeEventCurrent(event);
    InputEvent& ev = state.GetCurrentEvent();
    state.LendKeyboardState(m_KeyboardState);

    if (m_Behaviours.next == &m_Behaviours)
    {
        state.ReturnKeyboardState(m_KeyboardState);
        ReleaseWindowScriptReferences();
        m_MouseUsed = 0;
        return;
    }

    const int savedType = ev.type;
    int tabDirection = 0;
    // The direction depends on the shift modifier alone, not on which of the two characters
    // arrived.
    if (savedType == InputEvent::kKeyDown && (ev.character == '\t' || ev.character == 25))
        tabDirection = (ev.modifiers & InputEvent::kShiftModifier) != 0 ? -1 : 1;

    // Nothing runs while the list is read, so a plain walk is safe here.
    dynamic_array<PassEntry> entries(kMemTempAlloc);
    size_t length = 0;
    for (BehaviourListNode* n = m_Behaviours.next; n != &m_Behaviours; n = n->next)
        ++length;
    entries.reserve(length);
    for (BehaviourListNode* n = m_Behaviours.next; n != &m_Behaviours; n = n->next)
    {
        GUIListNode& node = static_cast<GUIListNode&>(*n);
        entries.push_back(PassEntry{&node, node.guiCall, node.getObjectState});
    }
    // Behaviours that another one's pass destroys drop out of the entries and
    // the sorted list from then on.
    m_PassEntries = &entries;

    const bool hasModal = state.windowManager != nullptr &&
                          g_GUIWindowCalls.Filled().hasModalWindow(*state.windowManager);
    // Worked out once before layout, so all window steps of this event get the same answer even if
    // a script opens or closes a modal window midway.
    const bool noModal = !hasModal;
    ClearSortedObjects();
    if (!entries.empty())
    {
        ev.type = InputEvent::kLayout;
        DispatchWindowEvent(state, noModal);
        // The entry is held by reference so that the second null check sees a behaviour destroyed
        // during its own layout call; such a one is not sorted. state.depth is read right after
        // the call, while it holds what that call left.
        for (const PassEntry& entry : entries)
        {
            if (entry.node == nullptr)
                continue;
            entry.guiCall(*entry.node, 1, 0);
            if (entry.node != nullptr)
                AppendSortedObject(*entry.node, entry.guiCall, entry.getObjectState, state.depth);
        }
        state.clipState.BeginOnGUI(ev);
        RepaintOrLayoutWindows(state, noModal);
        state.clipState.EndOnGUI(ev);
        SortByDepth();
        // Layout borrowed the event under another type. The real type must be back before the
        // walks below, whatever layout left in it.
        ev.type = savedType;
    }

    bool used = false;
    if (frontToBack)
    {
        state.mouseUsed = m_MouseUsed;
        bool windowsDone = false;
        int number = 1;
        for (SortedGUIObject* o = m_SortedHead.next; o != &m_SortedHead && !used;
             o = o->next, ++number)
        {
            // The windows get the event once, just before the first object of depth 1 or more, or
            // before the last object if there is none. With depths -1, 0, 3 they come before 3;
            // with -1, 0 they come before 0. A modal window moves them ahead of all objects.
            const bool windowsNow =
                !windowsDone && (hasModal || number == m_SortedCount || o->depth >= 1);
            if (windowsNow)
            {
                DispatchWindowEvent(state, noModal);
                windowsDone = true;
            }
            if (o->behaviour != nullptr)
                used = o->guiCall(*o->behaviour, 1, 0);
            if (windowsNow)
                RepaintOrLayoutWindows(state, noModal);
        }
        // A mouse press that no behaviour reports as used takes the keyboard focus away.
        if (savedType == InputEvent::kMouseDown && !used)
            state.keyboardControl = 0;
        if (savedType == InputEvent::kMouseDown || savedType == InputEvent::kMouseUp)
            state.mouseUsed = (state.mouseUsed != 0 || used) ? 1 : 0;
    }
    else
    {
        state.mouseUsed = 0;
        m_MouseUsed = 0;
        DispatchWindowEvent(state, noModal);
        bool windowsPainted = false;
        int number = 1;
        for (SortedGUIObject* o = m_SortedHead.prev; o != &m_SortedHead; o = o->prev, ++number)
        {
            if (o->behaviour != nullptr)
                o->guiCall(*o->behaviour, 1, 0);
            const bool frontMost = number == m_SortedCount;
            // Mirrors the input order: with depths -1, 0, 3 the walk paints 3, then the windows,
            // then 0 and -1. The frontMost test comes first because the front object's prev is the
            // list head, whose depth means nothing.
            const bool nextInFront = !frontMost && o->prev->depth < 1;
            if (!windowsPainted && (frontMost || nextInFront))
            {
                state.clipState.BeginOnGUI(ev);
                RepaintOrLayoutWindows(state, noModal);
                state.clipState.EndOnGUI(ev);
                windowsPainted = true;
            }
        }
        // Painted after all objects and the other windows, so a modal window ends up on top.
        if (hasModal)
        {
            state.clipState.BeginOnGUI(ev);
            g_GUIWindowCalls.Filled().paintModalWindow(state);
            state.clipState.EndOnGUI(ev);
        }
    }

    if (tabDirection != 0 && !used && m_SortedCount != 0)
    {
        dynamic_array<ObjectGUIState*> objects(kMemTempAlloc);
        ObjectGUIState* focused = state.windowManager != nullptr
                                      ? g_GUIWindowCalls.Filled().focusedWindowState(state)
                                      : nullptr;
        // With a focused window, Tab moves among that window's controls only. Otherwise it moves
        // through the behaviours still alive, in sorted order.
        if (focused != nullptr)
            objects.push_back(focused);
        else
        {
            objects.reserve(size_t(m_SortedCount));
            for (SortedGUIObject* o = m_SortedHead.next; o != &m_SortedHead; o = o->next)
                if (o->behaviour != nullptr)
                    objects.push_back(&o->getObjectState(*o->behaviour));
        }
        state.keyboardControl = GetNextKeyboardControl(objects, tabDirection > 0);
    }

    // The entries are a local array, so the pointer must not outlive this call. While it is set,
    // RemoveGUIBehaviour parks states in m_ReleasedStates, which can be freed now that no
    // behaviour is running.
    m_PassEntries = nullptr;
    for (ObjectGUIState* released : m_ReleasedStates)
        TAVIX_DELETE(released, kMemManager);
    m_ReleasedStates.clear();
    // The keyboard state has to be back before the next call, which finds the window manager
    // through m_KeyboardState.
    state.ReturnKeyboardState(m_KeyboardState);
    ReleaseWindowScriptReferences();
    m_MouseUsed = state.mouseUsed != 0 ? 1 : 0;
    event.type = ev.type;
}

void GUIManager::ReleaseWindowScriptReferences()
{
    if (m_KeyboardState.windowManager != nullptr)
        g_GUIWindowCalls.Filled().releaseScriptReferences(*m_KeyboardState.windowManager);
}

void GUIManager::ClearSortedObjects()
{
    SortedGUIObject* o = m_SortedHead.next;
    while (o != &m_SortedHead)
    {
        // Read before the block goes back to the pool, since o must not be touched after that.
        SortedGUIObject* next = o->next;
        SortedObjectPool().Deallocate(o);
        o = next;
    }
    m_SortedHead.prev = m_SortedHead.next = &m_SortedHead;
    m_SortedCount = 0;
}

void GUIManager::AppendSortedObject(GUIListNode& node, GUIListNode::GUICall guiCall,
                                    GUIListNode::ObjectStateGetter getObjectState, int depth)
{
    auto* o = static_cast<SortedGUIObject*>(SortedObjectPool().Allocate(sizeof(SortedGUIObject)));
    *o = SortedGUIObject{m_SortedHead.prev, &m_SortedHead, depth, &node, guiCall, getObjectState};
    m_SortedHead.prev->next = o;
    m_SortedHead.prev = o;
    ++m_SortedCount;
}

void GUIManager::SortByDepth()
{
    if (m_SortedCount < 2)
        return;
    m_SortedHead.prev->next = nullptr;
    SortedGUIObject* first = MergeSortByDepth(m_SortedHead.next, m_SortedCount);
    SortedGUIObject* prev = &m_SortedHead;
    // The merge sort maintains next only, so this walk rebuilds prev, and the two lines after it
    // close the ring again.
    for (SortedGUIObject* o = first; o != nullptr; o = o->next)
    {
        o->prev = prev;
        prev->next = o;
        prev = o;
    }
    prev->next = &m_SortedHead;
    m_SortedHead.prev = prev;
}

GUIManager& GetGUIManager()
{
    // Dereferences without a check, so it is valid only between Create and Destroy. Callers that
    // may run outside that span use GetGUIManagerPtr and test for null.
    return *s_Manager;
}

GUIManager* GetGUIManagerPtr()
{
    return s_Manager;
}

void InstallGUIFrameHooks()
{
    InstallFrameStep(FrameStep::GUIProcessQueuedEvents, "TavixIMGUI", &ProcessQueuedGUIEvents);
    InstallFrameStep(FrameStep::ImmediateModeGUIRepaint, "TavixIMGUI", &RepaintGUI);
}

void RemoveGUIFrameHooks()
{
    // Step and name must match the pairs given in InstallGUIFrameHooks, so change both functions
    // together.
    RemoveFrameStep(FrameStep::GUIProcessQueuedEvents, "TavixIMGUI");
    RemoveFrameStep(FrameStep::ImmediateModeGUIRepaint, "TavixIMGUI");
}
