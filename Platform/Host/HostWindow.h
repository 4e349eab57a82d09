#pragma once
// The desktop window (SDL2), standing in for the device's one screen: a window
// of fixed orientation whose focus, minimise, restore and close events become
// the application's life-cycle events. Without a window (headless) every call
// does nothing. Main thread only.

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
// Opens the configured window; true when none was asked for. False with error
// set when it cannot be opened.
bool HostCreateMainWindow(std::string& error);
bool HostHasWindow();
// The screen's size in pixels after orientation (0 x 0 without a window).
void HostGetScreenSize(int& width, int& height);
void HostCloseWindow();

// Names of the life-cycle events that arrived since the last call, in order:
// "resign" (focus lost or minimised while active), "activate" (focus regained),
// "background" (minimised), "foreground" (restored), "quit" (closed).
void HostPollWindowEvents(std::vector<std::string>& events);
