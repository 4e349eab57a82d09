#pragma once
// Windows that scripts declare during their GUI pass. A declaration records
// the window's rectangle, title, style, skin, function, colours, enabled flag
// and matrix; the manager runs the window function later, at the window
// boundary of each pass, keeps the windows ordered front to back, raises and
// focuses a clicked window, routes each event to one window and deletes the
// windows a layout pass no longer declares. At most one window is modal: it
// sees every event first and is painted over everything. Main thread only.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/TextRendering/UTF16String.h"

struct GUIContent;

struct GUIWindow
{
    GUIWindow() = default;
    ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // Runs the window function for the state's current event.
    void OnGUI(GUIState& state);
    // Frees the three script handles.
    void ReleaseScriptReferences();

    int32_t id = 0;
    ObjectGUIState objectState;
    Rectf position{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t depth = -1;  // lower is nearer the front; -1 when new or just clicked
    UTF16String title;
    UTF16String tooltip;
    int32_t image = 0;
    bool used = false;       // declared in the current layout pass
    bool moved = false;      // moved by a request; keeps its position at the next declaration
    bool forceRect = false;  // passed on to the window function's call
    ScriptingGCHandle function = 0;
    ScriptingGCHandle skin = 0;
    ScriptingGCHandle style = 0;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4x4f matrix;
    int32_t enabled = 1;
};

class GUIWindowManager
{
public:
    GUIWindowManager() = default;
    ~GUIWindowManager();
    GUIWindowManager(const GUIWindowManager&) = delete;
    GUIWindowManager& operator=(const GUIWindowManager&) = delete;

    // A declaration from a GUI pass; the window's position. Makes the state's
    // manager on first use. The content is copied.
    static Rectf DoWindow(GUIState& state, int32_t id, const Rectf& rect,
                          ScriptingObjectPtr function, const GUIContent& content,
                          ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect,
                          bool modal);

    // The passes' steps. noModal: no modal window takes part.
    static void DispatchEvent(GUIState& state, bool withClipPass, bool noModal);
    static void RepaintOrLayout(GUIState& state, bool noModal);
    static void PaintModalWindow(GUIState& state);
    // The window with the focus, listed or modal; null without one or without
    // a manager.
    static GUIWindow* GetFocusedWindow(GUIState& state);

    // By depth, front first, then renumbered 0, 1, 2, ...
    void SortWindows();
    // The modal window when the pointer is in it, else the front-most listed
    // window under the pointer, each tested under its own matrix.
    GUIWindow* FindWindowUnderMouse(GUIState& state);
    // Listed, then modal; null when no window has the id.
    GUIWindow* FindWindow(int32_t id);
    void ReleaseScriptReferences();

    // Runs one window function: (window, state); a managed exception goes to
    // *exception. The managed GUI's window delegate call, unless a test set
    // another; null resets it.
    using WindowFunctionCall = void (*)(GUIWindow& window, ScriptingExceptionPtr* exception);
    static void SetWindowFunctionCall(WindowFunctionCall call);

    dynamic_array<GUIWindow*> windows{kMemManager};  // owned, front first once sorted
    int32_t focusedWindowID = -1;
    bool needsSort = false;
    GUIWindow* currentWindow = nullptr;  // the window whose function runs
    GUIWindow* modalWindow = nullptr;    // owned

private:
    void DeleteWindow(GUIWindow* window);
};

namespace GUILayoutUtility
{
// Moves the window (listed or modal) when the rectangle differs; the next
// declaration keeps it.
void MoveWindow(int32_t id, const Rectf& rect);
// (0, 0, 0, 0) for an unknown id or without a manager.
Rectf GetWindowRect(int32_t id);
}  // namespace GUILayoutUtility
