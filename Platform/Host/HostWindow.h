#pragma once
// The desktop window (SDL2), standing in for the device's one screen: a window
// whose focus, minimise, restore and close events become
// the application's life-cycle events, whose size is the main screen's, and
// whose framebuffer OpenGL ES draws into. Without a window (headless) every call does nothing. Main
// thread only.

#include <cstdint>
#include <string>
#include <vector>

struct HostWindowSettings
{
    int width = 640;  // the screen in portrait, pixels
    int height = 960;
    float scale = 1.0f;   // window pixels per screen pixel
    int orientation = 1;  // 3 and 4 (landscape) swap width and height
};

// Asks for a window; HostCreateMainWindow then opens it.
void HostConfigureWindow(const HostWindowSettings& settings);
// Opens the configured window, ready for OpenGL ES where the system offers it
// (else a window without GL); true when none was asked for. False with error
// set when it cannot be opened.
bool HostCreateMainWindow(std::string& error);
bool HostHasWindow();
// Whether a window was asked for (HostConfigureWindow).
bool HostWindowConfigured();
// The screen's size in pixels after orientation (0 x 0 without a window); it
// follows the window's resizes.
void HostGetScreenSize(int& width, int& height);
// The interface turned: a landscape orientation (3, 4) makes the window wide,
// a portrait one tall (its shape swaps on a quarter turn).
void HostSetWindowOrientation(int orientation);
// Resizes the window to the size in screen points; its size event then
// resizes the main screen. False without a window.
bool HostResizeWindow(float width, float height);
// Destroy the window's GL contexts first.
void HostCloseWindow();

// The system's idle timer (the screen saver): enabled at start; while disabled
// the screen never sleeps. Followed by the window when there is one.
void HostSetIdleTimerDisabled(bool disabled);
bool HostIsIdleTimerDisabled();

// Names of the life-cycle events that arrived since the last call, in order:
// "resign" (focus lost or minimised while active), "activate" (focus regained),
// "background" (minimised), "foreground" (restored), "quit" (closed), and
// "rotate 3" or "rotate 1" when the user made a tall window wide or a wide one
// tall (a device turn); while the on-screen keyboard shows, "text " and the
// typed text, and "keyboard-done" and "keyboard-cancel" for Return and Escape;
// "wheel X Y DX DY" for the mouse wheel (the pointer in screen points, the turn
// in lines, DY down).
void HostPollWindowEvents(std::vector<std::string>& events);

// OpenGL ES contexts on the window (SDL's, on EGL). A context draws into the
// window's framebuffer (GL name 0) while it is current.
using HostGLContext = void*;
// A new context of the major version (2 or 3), sharing its objects with
// shareWith when given. It is current afterwards. Null with error set when the
// window has no GL or no context can be made.
HostGLContext HostCreateWindowGLContext(int esMajorVersion, HostGLContext shareWith,
                                        std::string& error);
void HostDestroyWindowGLContext(HostGLContext context);
// Makes the context current on the calling thread (null: no window context).
bool HostMakeWindowGLContextCurrent(HostGLContext context);
// Whether one of the window's contexts is current on the calling thread.
bool HostWindowGLContextIsCurrent();
// Shows what the current context drew into the window's framebuffer.
void HostSwapWindow();
// The window's framebuffer in pixels; it follows the window's size (0 x 0
// without a window).
void HostGetWindowDrawableSize(int& width, int& height);

// A finger or the mouse (held with its left button) on the window, in screen
// points from the top left.
struct HostPointerEvent
{
    enum Kind
    {
        kDown,
        kMove,
        kUp,
        kCancel
    };
    Kind kind;
    int64_t id;  // SDL's finger ID; the mouse is kMousePointerID
    float x, y;
};
constexpr int64_t kMousePointerID = -1;
// The pointer events that HostPollWindowEvents met, in order, since the last call.
void HostTakePointerEvents(std::vector<HostPointerEvent>& events);
