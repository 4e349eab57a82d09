#pragma once
// What the GUI passes ask of the windows above them (Runtime/GUIWindows):
// the window code (TavixGUIWindows) installs every entry at start-up
// (GUIWindows.cpp), and every
// executable with the GUI engine links it. A state has a window manager only
// once a script declared a window, which only the window code does; without a
// manager the passes skip the windows' steps and never reach these calls.
// Main thread only.

#include "Foundation/CallTable/CallTable.h"

class GUIState;
class GUIWindowManager;
struct ObjectGUIState;

struct GUIWindowCalls
{
    // The passes' steps. noModal: no modal window takes part.
    void (*dispatchEvent)(GUIState& state, bool withClipPass, bool noModal);
    void (*repaintOrLayout)(GUIState& state, bool noModal);
    void (*paintModalWindow)(GUIState& state);
    bool (*hasModalWindow)(const GUIWindowManager& manager);
    // The object state of the window with the focus, listed or modal; null
    // without one.
    ObjectGUIState* (*focusedWindowState)(GUIState& state);
    // Frees the script handles that the pass's declarations pinned.
    void (*releaseScriptReferences)(GUIWindowManager& manager);
    // Deletes the manager with its windows.
    void (*deleteManager)(GUIWindowManager* manager);
};

extern constinit CallTable<GUIWindowCalls> g_GUIWindowCalls;
