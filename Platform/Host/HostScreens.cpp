/*
 * Keeps one main screen in static storage and the external screens on the heap, with a flat
 * pointer list rebuilt whenever the external set changes. Connecting and disconnecting update that
 * list before calling the observer, so a handler already sees the new state.
 */
#include "Platform/Host/HostScreens.h"

#include <algorithm>
#include <memory>

namespace
{
HostScreen s_MainScreen = {0, 640.0f, 960.0f, 1.0f, true};
std::vector<std::unique_ptr<HostScreen>> s_External;
std::vector<HostScreen*> s_Screens = {&s_MainScreen};
HostScreenObserver s_Observer = {};

void RebuildList()
{
    s_Screens.assign(1, &s_MainScreen);
    for (const auto& screen : s_External)
        s_Screens.push_back(screen.get());
}
}  // namespace

void HostConfigureMainScreen(float boundsWidth, float boundsHeight, float scale)
{
    s_MainScreen.boundsWidth = boundsWidth;
    s_MainScreen.boundsHeight = boundsHeight;
    s_MainScreen.scale = scale;
}

HostScreen* HostGetMainScreen()
{
    return &s_MainScreen;
}

const std::vector<HostScreen*>& HostGetScreens()
{
    return s_Screens;
}

void HostSetScreenObserver(const HostScreenObserver& observer)
{
    s_Observer = observer;
}

bool HostConnectScreen(int64_t id, int width, int height)
{
    if (id == 0 || width <= 0 || height <= 0)
        return false;
    for (const auto& screen : s_External)
        if (screen->id == id)
            return false;
    // Each screen has its own allocation, so its address survives growth of the vector; the list
    // and the observer hold bare pointers to it.
    s_External.push_back(
        std::make_unique<HostScreen>(HostScreen{id, float(width), float(height), 1.0f, false}));
    RebuildList();
    if (s_Observer.didConnect != nullptr)
        s_Observer.didConnect(s_External.back().get());
    return true;
}

bool HostDisconnectScreen(int64_t id)
{
    auto found = std::find_if(s_External.begin(), s_External.end(),
                              [id](const auto& screen) { return screen->id == id; });
    if (found == s_External.end())
        return false;
    // Ownership leaves the vector before the erase, which keeps the screen alive through
    // didDisconnect although the list no longer has it.
    std::unique_ptr<HostScreen> screen = std::move(*found);
    s_External.erase(found);
    RebuildList();
    if (s_Observer.didDisconnect != nullptr)
        s_Observer.didDisconnect(screen.get());
    return true;
}

void HostResizeMainScreen(float boundsWidth, float boundsHeight)
{
    s_MainScreen.boundsWidth = boundsWidth;
    s_MainScreen.boundsHeight = boundsHeight;
}

void HostResetScreens()
{
    // The observer is neither told of the dropped screens nor removed. The main screen is
    // overwritten in place, so pointers to it stay valid.
    s_External.clear();
    RebuildList();
    s_MainScreen = {0, 640.0f, 960.0f, 1.0f, true};
}
