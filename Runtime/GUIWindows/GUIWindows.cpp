/*
 * Keeps immediate-mode GUI windows alive between passes, found again by their id. DoWindow creates
 * or refreshes a window and stores the caller's GUI values and pinned script objects;
 * GUIWindow::OnGUI later draws it and calls its script function. DispatchEvent sends input to at
 * most one window, RepaintOrLayout walks the list, and PaintModalWindow paints the modal window
 * afterwards. On layout, DispatchEvent marks windows unused, DoWindow claims them, and
 * RepaintOrLayout deletes the unclaimed ones, so the calls must come in that order. Other code
 * reaches these functions through g_GUIWindowCalls.
 */
#include "Runtime/GUIWindows/GUIWindows.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindowCalls.h"
#include "Runtime/IMGUI/ScriptGUIPass.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"

namespace
{
const char kWindowsSource[] = "Runtime/GUIWindows";

// The pinned handle keeps the object alive and in place until Release. Handle 0 stands for null,
// which Target and Release both accept.
ScriptingGCHandle Pin(ScriptingObjectPtr object)
{
    return object != nullptr ? ScriptingGCHandleNewPinned(object) : 0;
}

ScriptingObjectPtr Target(ScriptingGCHandle handle)
{
    return handle != 0 ? ScriptingGCHandleGetTarget(handle) : nullptr;
}

void Release(ScriptingGCHandle& handle)
{
    if (handle != 0)
        ScriptingGCHandleFree(handle);
    // Zeroing the handle makes a second release do nothing, so the destructor may follow an
    // earlier ReleaseScriptReferences.
    handle = 0;
}

// The engine style a managed style wraps (its first field); null for none.
const GUIStyle* NativeStyle(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return nullptr;
    const GUIStyle* native;
    // Copies the pointer's bytes from right behind the object header. The managed class must keep
    // the native pointer as its first field, or this yields some other value.
    std::memcpy(&native, reinterpret_cast<const char*>(style) + kScriptingObjectHeaderSize,
                sizeof native);
    return native;
}

// TavixEngine.GUI::CallWindowDelegate (function, id, skin, forceRect, width,
// height, style); nothing while the managed GUI lacks it.
void CallManagedWindowDelegate(GUIWindow& window, ScriptingExceptionPtr* exception)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (common == nullptr || common->callGUIWindowDelegate == nullptr)
        return;
    ScriptingInvocation invocation(common->callGUIWindowDelegate);
    // The arguments are added in the order of the managed method's parameters.
    invocation.AddObject(Target(window.function));
    invocation.AddInt(window.id);
    invocation.AddObject(Target(window.skin));
    invocation.AddInt(window.forceRect ? 1 : 0);
    invocation.AddFloat(window.position.width);
    invocation.AddFloat(window.position.height);
    invocation.AddObject(Target(window.style));
    // Left to GUIWindow::OnGUI, which logs only exceptions that were not meant to end the GUI.
    invocation.logException = false;
    invocation.InvokeWithException(exception);
}

// One hook for all windows of the process.
GUIWindowManager::WindowFunctionCall s_WindowFunctionCall = &CallManagedWindowDelegate;

// Saved around a walk over the windows and put back afterwards.
struct SavedGUIValues
{
    explicit SavedGUIValues(const GUIState& state)
        : matrix(state.clipState.GetMatrix()), color(state.color),
          backgroundColor(state.backgroundColor), contentColor(state.contentColor),
          enabled(state.enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        // The matrix goes back through SetMatrix together with the event, because the event's
        // mouse position depends on the matrix.
        state.clipState.SetMatrix(state.GetCurrentEvent(), matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }

    Matrix4x4f matrix;
    ColorRGBA color;
    ColorRGBA backgroundColor;
    ColorRGBA contentColor;
    int32_t enabled;
};

// Does nothing while the state has no ID state.
void SetHoverAllowed(GUIState& state, bool allowed)
{
    if (state.idState != nullptr)
        state.idState->hoverAllowed = allowed ? 1 : 0;
}
}  // namespace

GUIWindow::~GUIWindow()
{
    ReleaseScriptReferences();
}

// Afterwards the handles are 0 and the window has no function. DispatchEvent skips such a window
// until DoWindow pins new objects.
void GUIWindow::ReleaseScriptReferences()
{
    Release(function);
    Release(skin);
    Release(style);
}

// Needs state.windowManager to be set. It overwrites colours, enabled flag and matrix without
// putting them back; DispatchEvent and RepaintOrLayout do that through SavedGUIValues.
void GUIWindow::OnGUI(GUIState& state)
{
    InputEvent& event = state.GetCurrentEvent();
    GUIWindowManager& manager = *state.windowManager;
    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
    state.enabled = enabled;
    // Must come before the mouse test below, since position is given in the space of this matrix.
    state.clipState.SetMatrix(event, matrix);
    // While this is set, DoWindow refuses to make windows, which stops a window function from
    // nesting them.
    manager.currentWindow = this;

    const bool repaint = event.type == InputEvent::kRepaint;
    const bool mouseInside = position.Contains(event.mousePosition);
    if (repaint && mouseInside)
        state.mouseUsed = 1;

    const bool focused = manager.focusedWindowID == id;
    const int32_t savedFocusAllowed = state.focusAllowed;
    // Keyboard focus needs both the caller's permission and this window being the focused one. The
    // caller's value comes back at the end.
    state.focusAllowed = savedFocusAllowed != 0 && focused ? 1 : 0;

    if (repaint)
        if (const GUIStyle* windowStyle = NativeStyle(Target(style)))
        {
            GUIContent content;
            // The characters stay owned by the window; content only borrows them for this one
            // draw.
            content.text.BorrowCharacters(title.text, title.length);
            content.tooltip.BorrowCharacters(tooltip.text, tooltip.length);
            content.image = image;
            windowStyle->Draw(state, position, content, mouseInside, false, focused, false);
        }

    // Pushed after the style is drawn, so the frame lies outside the window's own clip and only
    // the script's content is inside it.
    state.clipState.Push(event, position, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    // Each window has its own object state, which keeps its controls apart from those of the
    // surrounding GUI.
    ObjectGUIState* savedObjectState = state.objectState;
    state.BeginOnGUI(objectState);

    ScriptingExceptionPtr exception = nullptr;
    // An exception comes back through the argument, so the clean-up below still runs and the clip
    // and object state stay balanced.
    s_WindowFunctionCall(*this, &exception);

    // Worked out again because the script function may have changed the focused window.
    state.focusAllowed = manager.focusedWindowID == id ? 1 : 0;
    if (exception != nullptr && !EndGUIFromException(exception))
        LogScriptingException(exception, 0, "");

    state.EndOnGUI();
    state.objectState = savedObjectState;
    state.clipState.Pop(state.GetCurrentEvent());
    manager.currentWindow = nullptr;
    state.focusAllowed = savedFocusAllowed;
}

// The manager owns its windows. A window is either in the list or the modal one, never both, so
// each is deleted once.
GUIWindowManager::~GUIWindowManager()
{
    for (GUIWindow* window : windows)
        TAVIX_DELETE(window, kMemManager);
    if (modalWindow != nullptr)
        TAVIX_DELETE(modalWindow, kMemManager);
}

void GUIWindowManager::SetWindowFunctionCall(WindowFunctionCall call)
{
    // Null puts the managed call back.
    s_WindowFunctionCall = call != nullptr ? call : &CallManagedWindowDelegate;
}

// Records what the window needs and returns its position; the window function itself runs later,
// from one of the passes. Must not be called while a window function is running.
Rectf GUIWindowManager::DoWindow(GUIState& state, int32_t id, const Rectf& rect,
                                 ScriptingObjectPtr function, const GUIContent& content,
                                 ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect,
                                 bool modal)
{
    // The manager is made when the first window is asked for, which is why the passes below accept
    // a null manager.
    if (state.windowManager == nullptr)
        state.windowManager = TAVIX_NEW(GUIWindowManager, kMemManager)();
    GUIWindowManager& manager = *state.windowManager;
    TAVIX_FAIL_IF(manager.currentWindow != nullptr,
                  "GUI Error: You called GUI.Window inside a another window's function. Ensure "
                  "to call it in a OnGUI code path.",
                  Rectf(0.0f, 0.0f, 0.0f, 0.0f));

    GUIWindow* window = manager.FindWindow(id);
    if (window == nullptr)
    {
        if (modal && manager.modalWindow != nullptr)
        {
            LogMessage("You cannot show two modal windows at once", 0, kWindowsSource, __LINE__,
                       kModeError, 0, 0, 0);
            // A second modal window is refused before anything is allocated, and the caller gets
            // its own rectangle back.
            return rect;
        }
        window = TAVIX_NEW(GUIWindow, kMemManager)();
        window->id = id;
        if (modal)
            manager.modalWindow = window;
        else
        {
            manager.windows.push_back(window);
            manager.needsSort = true;
        }
    }
    else if (modal && manager.modalWindow != window)
    {
        if (manager.modalWindow != nullptr)
            LogMessage("Attempting to show modal windows at once; the newer windows will not be "
                       "modal",
                       0, kWindowsSource, __LINE__, kModeError, 0, 0, 0);
        else
        {
            manager.modalWindow = window;
            // A window that turns modal leaves the list, or it would be walked and deleted twice.
            manager.windows.erase(
                std::find(manager.windows.begin(), manager.windows.end(), window));
            manager.needsSort = true;
        }
    }

    // A position set by MoveWindow wins once over the caller's rectangle. If it was moved to x 50
    // and the script still passes 10, this call returns 50; the next one takes 10 unless the
    // script passes the returned rectangle.
    if (window->moved)
        window->moved = false;
    else
        window->position = rect;
    window->title = content.text;
    window->tooltip = content.tooltip;
    window->image = content.image;
    // The old handles are freed before the new ones are stored, as overwriting them would leave
    // their objects pinned.
    window->ReleaseScriptReferences();
    window->style = Pin(style);
    window->function = Pin(function);
    window->skin = Pin(skin);
    // Saves the window from deletion in the layout pass.
    window->used = true;
    // The function runs after the caller has moved on, so the values in force now are kept for it.
    window->enabled = state.enabled;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = state.clipState.GetMatrix();
    window->forceRect = forceRect;
    return window->position;
}

// Sorts by depth, front window first, and renumbers from 0. With depths 0, 1, 2, a click on the
// last sets it to -1; it sorts to the front and the three become 0, 1, 2 again.
void GUIWindowManager::SortWindows()
{
    std::sort(windows.begin(), windows.end(),
              [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int32_t(i);
    needsSort = false;
}

// Expects a sorted list and leaves the clip matrix at the last window tried, so callers must
// restore it. Null when no window contains the mouse.
GUIWindow* GUIWindowManager::FindWindowUnderMouse(GUIState& state)
{
    // A copy, so that setting each window's matrix changes the probe's mouse position and not that
    // of the real event.
    InputEvent probe = state.GetCurrentEvent();
    if (modalWindow != nullptr && modalWindow->position.Contains(probe.mousePosition))
        return modalWindow;
    // The list runs front to back, so the first hit is the topmost window.
    for (GUIWindow* window : windows)
    {
        state.clipState.SetMatrix(probe, window->matrix);
        if (window->position.Contains(probe.mousePosition))
            return window;
    }
    return nullptr;
}

GUIWindow* GUIWindowManager::FindWindow(int32_t id)
{
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    if (modalWindow != nullptr && modalWindow->id == id)
        return modalWindow;
    return nullptr;
}

void GUIWindowManager::ReleaseScriptReferences()
{
    for (GUIWindow* window : windows)
        window->ReleaseScriptReferences();
    if (modalWindow != nullptr)
        modalWindow->ReleaseScriptReferences();
}

// The window must be the modal one or in the list, as erasing the end iterator is undefined. The
// pointer is dead afterwards.
void GUIWindowManager::DeleteWindow(GUIWindow* window)
{
    if (window == modalWindow)
        modalWindow = nullptr;
    else
        windows.erase(std::find(windows.begin(), windows.end(), window));
    TAVIX_DELETE(window, kMemManager);
    needsSort = true;
}

// Finds the one window that should see the event and runs it. On layout and repaint no window runs
// here; this call only prepares for RepaintOrLayout.
void GUIWindowManager::DispatchEvent(GUIState& state, bool withClipPass, bool noModal)
{
    GUIWindowManager* manager = state.windowManager;
    if (manager == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    // Both the search under the mouse and OnGUI overwrite these values.
    const SavedGUIValues saved(state);
    if (withClipPass)
        state.clipState.BeginOnGUI(event);
    if (manager->needsSort)
        manager->SortWindows();

    // With noModal set, the rest of the function behaves as if there were no modal window.
    GUIWindow* modal = noModal ? nullptr : manager->modalWindow;
    GUIWindow* target = nullptr;
    // Kept because the window function may change the event's type, and the check for the modal
    // window below needs the original.
    const int type = event.type;
    switch (type)
    {
        case InputEvent::kMouseDown:
            // -1 means no focus, so a click outside the windows takes the focus away.
            manager->focusedWindowID = -1;
            target = modal != nullptr ? modal : manager->FindWindowUnderMouse(state);
            if (target != nullptr)
            {
                // Smaller than any number SortWindows hands out, so the clicked window moves to
                // the front.
                target->depth = -1;
                manager->focusedWindowID = target->id;
                manager->SortWindows();
            }
            break;
        case InputEvent::kMouseUp:
        case InputEvent::kMouseMove:
        case InputEvent::kMouseDrag:
            // While a control is hot, the mouse belongs to the focused window even when it has
            // left that window's rectangle, so a drag can go on outside.
            if (modal != nullptr)
                target = modal;
            else if (state.idState != nullptr && state.idState->hotControl != 0)
                target = GetFocusedWindow(state);
            else
                target = manager->FindWindowUnderMouse(state);
            break;
        case InputEvent::kScrollWheel:
        case 9:
        case 10:
        case 15:
            target = modal != nullptr ? modal : manager->FindWindowUnderMouse(state);
            break;
        case InputEvent::kRepaint:
            // Controls outside the windows may show hover only when no window covers the mouse,
            // and not at all behind a modal window.
            if (modal == nullptr)
                SetHoverAllowed(state, manager->FindWindowUnderMouse(state) == nullptr);
            else
                SetHoverAllowed(state, false);
            break;
        case InputEvent::kLayout:
            // Clears the marks; DoWindow sets them again for the windows that the script still
            // wants.
            for (GUIWindow* window : manager->windows)
                window->used = false;
            if (modal != nullptr)
                modal->used = false;
            break;
        default:
            // Events not listed above go by focus, not by mouse position.
            target = modal != nullptr ? modal : GetFocusedWindow(state);
            break;
    }

    if (target != nullptr && target->function != 0)
        target->OnGUI(state);

    if (modal != nullptr)
    {
        // Read after OnGUI, so it reflects what the window's controls did with the event.
        const bool nothingHot = state.idState == nullptr || state.idState->hotControl == 0;
        // Keeps the mouse from the GUI behind a modal window. Up, move and drag still pass while a
        // control is hot, so that a control pressed earlier can finish.
        if (type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel ||
            (nothingHot && (type == InputEvent::kMouseUp || type == InputEvent::kMouseMove ||
                            type == InputEvent::kMouseDrag)))
            event.type = InputEvent::kIgnore;
    }

    saved.Restore(state);
    if (withClipPass)
        state.clipState.EndOnGUI(event);
}

void GUIWindowManager::RepaintOrLayout(GUIState& state, bool noModal)
{
    GUIWindowManager* manager = state.windowManager;
    if (manager == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    const SavedGUIValues saved(state);

    if (event.type == InputEvent::kRepaint)
    {
        // A modal window takes the place of the window under the mouse, so no window in the list
        // gets hover.
        GUIWindow* underMouse = manager->modalWindow != nullptr
                                    ? manager->modalWindow
                                    : manager->FindWindowUnderMouse(state);
        // Painted from back to front, so window 0 ends up on top.
        for (size_t i = manager->windows.size(); i-- > 0;)
        {
            GUIWindow* window = manager->windows[i];
            SetHoverAllowed(state, window == underMouse && manager->modalWindow == nullptr);
            window->OnGUI(state);
        }
        // With a modal window still to come, hover stays off until PaintModalWindow turns it on.
        SetHoverAllowed(state, noModal || manager->modalWindow == nullptr);
    }
    else if (event.type == InputEvent::kLayout)
    {
        bool focusRemains = false;
        // Runs backwards because DeleteWindow erases from the list, which shifts only entries
        // already visited.
        for (size_t i = manager->windows.size(); i-- > 0;)
        {
            GUIWindow* window = manager->windows[i];
            if (!window->used)
                manager->DeleteWindow(window);
            else if (window->id == manager->focusedWindowID)
                focusRemains = true;
        }
        if (!noModal && manager->modalWindow != nullptr && !manager->modalWindow->used)
            manager->DeleteWindow(manager->modalWindow);
        if (!focusRemains)
            manager->focusedWindowID = -1;
        // A deletion leaves a gap in the depths, so they are renumbered before the windows are
        // laid out.
        if (manager->needsSort)
            manager->SortWindows();
        if (!noModal && manager->modalWindow != nullptr)
            manager->modalWindow->OnGUI(state);
        for (size_t i = 0; i < manager->windows.size(); ++i)
            manager->windows[i]->OnGUI(state);
    }

    saved.Restore(state);
    // PaintModalWindow still needs the modal window's function and style, so in that case the
    // handles stay and it releases them itself.
    const bool modalInPlay = !noModal && manager->modalWindow != nullptr;
    if (event.type != InputEvent::kLayout && !modalInPlay)
        manager->ReleaseScriptReferences();
}

void GUIWindowManager::PaintModalWindow(GUIState& state)
{
    GUIWindowManager* manager = state.windowManager;
    if (manager == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    if (event.type == InputEvent::kRepaint)
    {
        SetHoverAllowed(state, true);
        if (manager->modalWindow != nullptr)
            manager->modalWindow->OnGUI(state);
    }
    // Releases the handles of all windows, not just the modal one, since RepaintOrLayout left them
    // in place.
    if (event.type != InputEvent::kLayout)
        manager->ReleaseScriptReferences();
}

// Null also when the focused id no longer belongs to a window.
GUIWindow* GUIWindowManager::GetFocusedWindow(GUIState& state)
{
    GUIWindowManager* manager = state.windowManager;
    if (manager == nullptr || manager->focusedWindowID == -1)
        return nullptr;
    return manager->FindWindow(manager->focusedWindowID);
}

namespace GUILayoutUtility
{
void MoveWindow(int32_t id, const Rectf& rect)
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr || state->windowManager == nullptr)
        return;
    GUIWindow* window = state->windowManager->FindWindow(id);
    if (window == nullptr)
        return;
    const Rectf& p = window->position;
    // Only a real change sets moved. Setting it for an equal rectangle would make the next
    // DoWindow ignore the script's own position.
    if (p.x != rect.x || p.y != rect.y || p.width != rect.width || p.height != rect.height)
    {
        window->position = rect;
        window->moved = true;
    }
}

// An unknown id and a missing manager both give the zero rectangle, so a caller cannot tell them
// apart.
Rectf GetWindowRect(int32_t id)
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr || state->windowManager == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    GUIWindow* window = state->windowManager->FindWindow(id);
    return window != nullptr ? window->position : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}
}  // namespace GUILayoutUtility

namespace
{
bool HasModalWindow(const GUIWindowManager& manager)
{
    return manager.modalWindow != nullptr;
}

// Points into the window, so it is valid only until that window is deleted.
ObjectGUIState* FocusedWindowState(GUIState& state)
{
    GUIWindow* focused = GUIWindowManager::GetFocusedWindow(state);
    return focused != nullptr ? &focused->objectState : nullptr;
}

void ReleaseWindowScriptReferences(GUIWindowManager& manager)
{
    manager.ReleaseScriptReferences();
}

void DeleteWindowManager(GUIWindowManager* manager)
{
    // Uses the same memory label as the allocation in DoWindow.
    TAVIX_DELETE(manager, kMemManager);
}

// Runs the installation while static objects are initialised; the comma expression drops its
// result and stores true. The functions stand in the order the table expects.
[[maybe_unused]] const bool s_WindowCallsInstalled =
    (g_GUIWindowCalls.Install("TavixGUIWindows",
                              {&GUIWindowManager::DispatchEvent, &GUIWindowManager::RepaintOrLayout,
                               &GUIWindowManager::PaintModalWindow, &HasModalWindow,
                               &FocusedWindowState, &ReleaseWindowScriptReferences,
                               &DeleteWindowManager}),
     true);
}  // namespace
