/*
 * Passes script queries about the screen through internal calls to the screen manager, which holds
 * all the state. Only the full-screen setter decides anything itself.
 */
#include "ScriptInterface/ScriptingAPI/Screen.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
int32_t Screen::get_width()
{
    return InternalCall(Screen_get_width)();
}

int32_t Screen::get_height()
{
    return InternalCall(Screen_get_height)();
}

float Screen::get_dpi()
{
    return InternalCall(Screen_get_dpi)();
}

bool Screen::get_fullScreen()
{
    return InternalCall(Screen_get_fullScreen)();
}

void Screen::set_fullScreen(bool value)
{
    InternalCall(Screen_set_fullScreen)(value);
}

namespace ScreenInternalCalls
{
// Reports the current state; a request still pending does not show here.
bool get_fullScreen()
{
    return GetScreenManager().IsFullScreen();
}

int32_t get_height()
{
    return GetScreenManager().GetHeight();
}

int32_t get_width()
{
    return GetScreenManager().GetWidth();
}

float get_dpi()
{
    return GetScreenManager().GetDPI();
}

void set_fullScreen(bool value)
{
    ScreenManager& screen = GetScreenManager();
    const int requested = screen.GetRequestedFullScreen();
    // A pending request, where -1 means none, outranks the current state. If a windowed screen has
    // a pending request for full screen, setting false must still go through; compared with the
    // current state alone it would be dropped.
    const bool effective = requested != -1 ? requested == 1 : screen.IsFullScreen();
    if (value != effective)
        screen.RequestSetFullscreen(value);
}
}  // namespace ScreenInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Screen, "TavixEngine", "TavixEngine", "Screen",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Resolution, "TavixEngine", "TavixEngine",
                                 "Resolution", RESOLUTION_MEMBERS);
