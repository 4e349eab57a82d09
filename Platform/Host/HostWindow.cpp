/*
 * Owns the single SDL window and turns SDL's event queue into two streams: named events appended
 * to the caller's list, and pointer events gathered in s_PointerEvents until HostTakePointerEvents
 * collects them. HostConfigureWindow comes first, then HostCreateMainWindow, then the GL context
 * functions, which use the window's attributes and surface. The settings hold the screen's size in
 * portrait together with its orientation and scale; they are the shared source for sizing the
 * window, converting event positions and answering HostGetScreenSize, and resize events write back
 * to them.
 */
#include "Platform/Host/HostWindow.h"

#include <cmath>
#include <cstdio>

#include <SDL.h>

#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostScreens.h"

namespace
{
bool s_Configured = false;
// Width and height stay in portrait form whatever the orientation. The scale divides event
// positions, so it must not be zero.
HostWindowSettings s_Settings;
SDL_Window* s_Window = nullptr;
// Together with s_Minimized, remembers the last state reported, so that repeated SDL events do not
// repeat a life-cycle event.
bool s_Active = true;
bool s_Minimized = false;
std::vector<HostPointerEvent> s_PointerEvents;
bool s_MouseDown = false;
bool s_IdleTimerDisabled = false;

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}

// Does nothing before the window exists; HostCreateMainWindow calls it again to apply a choice
// made earlier.
void ApplyIdleTimer()
{
    if (s_Window == nullptr)
        return;
    if (s_IdleTimerDisabled)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void AddPointerEvent(HostPointerEvent::Kind kind, int64_t id, float x, float y)
{
    s_PointerEvents.push_back({kind, id, x, y});
}

// Window pixels to screen points; SDL's touch-synthesised mouse is left out.
void OnMouseEvent(const SDL_Event& event)
{
    const float scale = s_Settings.scale;
    switch (event.type)
    {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const SDL_MouseButtonEvent& button = event.button;
            // A finger already arrives as a finger event, so its synthesised mouse event would
            // count the touch twice.
            if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT)
                return;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Keeps downs and ups strictly alternating: a second down, or an up whose down was
            // never seen, is dropped.
            if (down == s_MouseDown)
                return;
            s_MouseDown = down;
            AddPointerEvent(down ? HostPointerEvent::kDown : HostPointerEvent::kUp, kMousePointerID,
                            button.x / scale, button.y / scale);
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion counts only while the button is held; a hovering mouse gives no pointer
            // events.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !s_MouseDown)
                return;
            AddPointerEvent(HostPointerEvent::kMove, kMousePointerID, event.motion.x / scale,
                            event.motion.y / scale);
            break;
        default:
            break;
    }
}

// The mouse wheel over the window: "wheel X Y DX DY" with the pointer in
// screen points and the turn in lines, DY down (SDL's y is away from the user).
void OnWheelEvent(const SDL_MouseWheelEvent& wheel, std::vector<std::string>& events)
{
    if (wheel.which == SDL_TOUCH_MOUSEID)
        return;
    // A flipped direction means SDL's values are already reversed, so they are turned back. With
    // scale 2, the pointer at pixel (20, 40) and one line away from the user, the text is "wheel
    // 10 20 0 -1".
    const float sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    const float scale = s_Settings.scale;
    char text[96];
    std::snprintf(text, sizeof text, "wheel %g %g %g %g", double(float(wheel.mouseX) / scale),
                  double(float(wheel.mouseY) / scale), double(sign * wheel.preciseX),
                  double(-sign * wheel.preciseY));
    events.push_back(text);
}

// Normalised finger positions to screen points.
void OnFingerEvent(const SDL_TouchFingerEvent& finger, uint32_t type)
{
    // The opposite case of the mouse check: touches that SDL makes up from the mouse are left to
    // OnMouseEvent.
    if (finger.touchId == SDL_MOUSE_TOUCHID)
        return;
    int width = 0;
    int height = 0;
    HostGetScreenSize(width, height);
    const HostPointerEvent::Kind kind = type == SDL_FINGERDOWN ? HostPointerEvent::kDown
                                        : type == SDL_FINGERUP ? HostPointerEvent::kUp
                                                               : HostPointerEvent::kMove;
    // SDL gives finger positions as fractions of the window, so they are multiplied by the
    // oriented screen size and need no scale: x 0.5 on a screen 640 wide is 320.
    AddPointerEvent(kind, finger.fingerId, finger.x * float(width), finger.y * float(height));
}

// While the on-screen keyboard shows, typed text goes to it and Return and
// Escape press its Done and Cancel.
void OnKeyboardEvent(const SDL_Event& event, std::vector<std::string>& events)
{
    if (!HostKeyboardVisible())
        return;
    // The type is tested first because the event is a union: text is valid only for SDL_TEXTINPUT,
    // and the key branches are for SDL_KEYDOWN.
    if (event.type == SDL_TEXTINPUT)
        events.push_back(std::string("text ") + event.text.text);
    else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
        events.push_back("keyboard-done");
    else if (event.key.keysym.sym == SDLK_ESCAPE)
        events.push_back("keyboard-cancel");
}

void OnWindowEvent(const SDL_WindowEvent& event, std::vector<std::string>& events)
{
    // Shared by focus loss and minimising, which often come together; only the first of them
    // reports "resign".
    auto resign = [&]
    {
        if (s_Active)
            events.push_back("resign");
        s_Active = false;
    };
    switch (event.event)
    {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            resign();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!s_Active)
                events.push_back("activate");
            s_Active = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The application resigns before it goes to the background, even if SDL sent no focus
            // loss first.
            resign();
            if (!s_Minimized)
                events.push_back("background");
            s_Minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // SDL also sends this event when a maximised window returns to its normal size, which
            // is no return from the background.
            if (s_Minimized)
                events.push_back("foreground");
            s_Minimized = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        {
            // The screen follows the window: its new size in screen points.
            const float width = float(event.data1) / s_Settings.scale;
            const float height = float(event.data2) / s_Settings.scale;
            if (width < 1.0f || height < 1.0f)
                break;
            // A tall window made wide, or a wide one tall, is a device turn.
            const bool wide = width > height;
            // A square window keeps its orientation, and a wide one already at 4 stays at 4
            // instead of becoming 3.
            if (wide != IsLandscape(s_Settings.orientation) && width != height)
            {
                s_Settings.orientation = wide ? 3 : 1;
                events.push_back(wide ? "rotate 3" : "rotate 1");
            }
            // Stored back in portrait form. A 640 x 960 window at scale 1 made 960 x 640 turns to
            // orientation 3 and still stores width 640 and height 960, while the main screen gets
            // 960 x 640.
            const bool landscape = IsLandscape(s_Settings.orientation);
            s_Settings.width = int(landscape ? height : width);
            s_Settings.height = int(landscape ? width : height);
            HostResizeMainScreen(width, height);
            break;
        }
        default:
            break;
    }
}
}  // namespace

void HostConfigureWindow(const HostWindowSettings& settings)
{
    s_Configured = true;
    s_Settings = settings;
}

// Calling it again while the window is open succeeds without any change.
bool HostCreateMainWindow(std::string& error)
{
    if (!s_Configured || s_Window != nullptr)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    int width = 0;
    int height = 0;
    HostGetScreenSize(width, height);
    width = int(width * s_Settings.scale);
    height = int(height * s_Settings.scale);
    // OpenGL ES through EGL on every video driver; an opaque colour buffer with
    // depth and stencil, as the rendering view's.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // SDL reads these attributes when it creates the window, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    s_Window = SDL_CreateWindow("Tavix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    // A second try without OpenGL keeps the window usable for events; HostCreateWindowGLContext
    // recognises it by the absent flag and answers null.
    if (s_Window == nullptr)
        s_Window = SDL_CreateWindow("Tavix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    width, height, SDL_WINDOW_RESIZABLE);
    if (s_Window == nullptr)
    {
        error = std::string("no window: ") + SDL_GetError();
        // Balances the successful SDL_InitSubSystem, which SDL counts, so that a later attempt
        // starts evenly.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // State from an earlier window must not leak into this one; a button left held, for instance,
    // would swallow the first press.
    s_Active = true;
    s_Minimized = false;
    s_MouseDown = false;
    s_PointerEvents.clear();
    ApplyIdleTimer();
    return true;
}

bool HostHasWindow()
{
    return s_Window != nullptr;
}

bool HostResizeWindow(float width, float height)
{
    if (s_Window == nullptr)
        return false;
    // The settings are not touched here; OnWindowEvent updates them once SDL reports the new size.
    SDL_SetWindowSize(s_Window, int(std::lround(width * s_Settings.scale)),
                      int(std::lround(height * s_Settings.scale)));
    return true;
}

// Depends on the configuration, not on an open window, which lets HostCreateMainWindow use it to
// choose the window's size. A portrait 640 x 960 in orientation 3 gives 960 x 640.
void HostGetScreenSize(int& width, int& height)
{
    width = height = 0;
    if (!s_Configured)
        return;
    const bool landscape = IsLandscape(s_Settings.orientation);
    width = landscape ? s_Settings.height : s_Settings.width;
    height = landscape ? s_Settings.width : s_Settings.height;
}

void HostSetWindowOrientation(int orientation)
{
    if (!s_Configured || orientation < 1 || orientation > 4)
        return;
    // Compared before the old orientation is overwritten. Going from 3 to 4 keeps the shape, so
    // the window is not resized.
    const bool swap = IsLandscape(orientation) != IsLandscape(s_Settings.orientation);
    // Stored before the resize, so that the size event finds the shape it expects and reports no
    // "rotate" of its own.
    s_Settings.orientation = orientation;
    if (!swap || s_Window == nullptr)
        return;
    int width = 0;
    int height = 0;
    HostGetScreenSize(width, height);
    SDL_SetWindowSize(s_Window, int(float(width) * s_Settings.scale),
                      int(float(height) * s_Settings.scale));
}

void HostCloseWindow()
{
    if (s_Window != nullptr)
    {
        // Releases the calling thread's context while the window it draws into still exists.
        if (SDL_GL_GetCurrentContext() != nullptr)
            SDL_GL_MakeCurrent(s_Window, nullptr);
        SDL_DestroyWindow(s_Window);
        s_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    // Until HostConfigureWindow is called again, the screen size is 0 x 0 and HostCreateMainWindow
    // opens nothing.
    s_Configured = false;
}

// Empties SDL's whole queue and appends to events without clearing it. Pointer events do not
// appear there; they wait for HostTakePointerEvents.
void HostPollWindowEvents(std::vector<std::string>& events)
{
    if (s_Window == nullptr)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        if (event.type == SDL_QUIT)
            events.push_back("quit");
        else if (event.type == SDL_WINDOWEVENT)
            OnWindowEvent(event.window, events);
        else if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION ||
                 event.type == SDL_FINGERUP)
            OnFingerEvent(event.tfinger, event.type);
        else if (event.type == SDL_TEXTINPUT || event.type == SDL_KEYDOWN)
            OnKeyboardEvent(event, events);
        else if (event.type == SDL_MOUSEWHEEL)
            OnWheelEvent(event.wheel, events);
        else
            OnMouseEvent(event);
    }
}

HostGLContext HostCreateWindowGLContext(int esMajorVersion, HostGLContext shareWith,
                                        std::string& error)
{
    if (s_Window == nullptr || (SDL_GetWindowFlags(s_Window) & SDL_WINDOW_OPENGL) == 0)
    {
        error = "the window has no OpenGL ES";
        return nullptr;
    }
    // SDL shares objects with whichever context is current, so shareWith has to be made current
    // before the new one is created.
    if (shareWith != nullptr && SDL_GL_MakeCurrent(s_Window, shareWith) != 0)
    {
        error = std::string("no shared context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, esMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWith != nullptr ? 1 : 0);
    SDL_GLContext context = SDL_GL_CreateContext(s_Window);
    // The attributes are global to SDL; left at 1, this one would make a later context share
    // unasked.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (context == nullptr)
    {
        error = std::string("no OpenGL ES context on the window: ") + SDL_GetError();
        return nullptr;
    }
    // The display link paces the frames: presenting does not wait for the screen.
    SDL_GL_SetSwapInterval(0);
    return context;
}

void HostDestroyWindowGLContext(HostGLContext context)
{
    if (context == nullptr)
        return;
    // Unbinds the context first, so that the thread is not left with a deleted one as current.
    if (SDL_GL_GetCurrentContext() == context)
        SDL_GL_MakeCurrent(s_Window, nullptr);
    SDL_GL_DeleteContext(context);
}

bool HostMakeWindowGLContextCurrent(HostGLContext context)
{
    // Without a window only "no context" can be fulfilled, so null succeeds and anything else
    // fails.
    if (s_Window == nullptr)
        return context == nullptr;
    return SDL_GL_MakeCurrent(s_Window, context) == 0;
}

// SDL tracks the current context per thread, so the answer holds for the calling thread only.
bool HostWindowGLContextIsCurrent()
{
    return s_Window != nullptr && SDL_GL_GetCurrentContext() != nullptr;
}

void HostSwapWindow()
{
    if (s_Window != nullptr)
        SDL_GL_SwapWindow(s_Window);
}

void HostGetWindowDrawableSize(int& width, int& height)
{
    width = height = 0;
    if (s_Window != nullptr)
        SDL_GL_GetDrawableSize(s_Window, &width, &height);
}

void HostTakePointerEvents(std::vector<HostPointerEvent>& events)
{
    // The swap hands over the gathered events without copying; whatever the caller had in the list
    // is discarded by the clear, unlike in HostPollWindowEvents.
    events.swap(s_PointerEvents);
    s_PointerEvents.clear();
}

// The choice is stored even without a window and outlives closing it.
void HostSetIdleTimerDisabled(bool disabled)
{
    s_IdleTimerDisabled = disabled;
    ApplyIdleTimer();
}

bool HostIsIdleTimerDisabled()
{
    return s_IdleTimerDisabled;
}

bool HostWindowConfigured()
{
    return s_Configured;
}
