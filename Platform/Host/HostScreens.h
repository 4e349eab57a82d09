#pragma once
// The device's screens: the main screen and external screens that come and go
// (an input script connects them; they are always offscreen here). A screen has
// bounds in points and a scale; its one mode is its size in pixels. Screens
// announce their connection and disconnection on the main thread to the
// observer. Main thread only.

#include <cstdint>
#include <vector>

struct HostScreen
{
    int64_t id;         // 0: the main screen
    float boundsWidth;  // points
    float boundsHeight;
    float scale;
    bool windowShown;  // a window was put on it
};

// The main screen's bounds (points) and scale; it exists from the start.
void HostConfigureMainScreen(float boundsWidth, float boundsHeight, float scale);
HostScreen* HostGetMainScreen();
// Every connected screen, the main one first, the others in connection order.
const std::vector<HostScreen*>& HostGetScreens();

struct HostScreenObserver
{
    void (*didConnect)(HostScreen* screen);
    void (*didDisconnect)(HostScreen* screen);  // the screen is freed after it returns
};
void HostSetScreenObserver(const HostScreenObserver& observer);

// An external screen of the size in pixels (scale 1); false when the ID is in
// use or 0, or the size is not positive.
bool HostConnectScreen(int64_t id, int width, int height);
// False when no external screen has the ID.
bool HostDisconnectScreen(int64_t id);
// New bounds of the main screen, as a resized window gives.
void HostResizeMainScreen(float boundsWidth, float boundsHeight);
// Back to the main screen alone (tests).
void HostResetScreens();
