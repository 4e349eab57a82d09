#include "Platform/Host/HostWindow.h"

#include <SDL.h>

namespace
{
bool s_Configured = false;
HostWindowSettings s_Settings;
SDL_Window* s_Window = nullptr;
bool s_Active = true;
bool s_Minimized = false;

void OnWindowEvent(const SDL_WindowEvent& event, std::vector<std::string>& events)
{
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
            resign();
            if (!s_Minimized)
                events.push_back("background");
            s_Minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (s_Minimized)
                events.push_back("foreground");
            s_Minimized = false;
            break;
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
    s_Window = SDL_CreateWindow("Tavix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                int(width * s_Settings.scale), int(height * s_Settings.scale), 0);
    if (s_Window == nullptr)
    {
        error = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    s_Active = true;
    s_Minimized = false;
    return true;
}

bool HostHasWindow()
{
    return s_Window != nullptr;
}

void HostGetScreenSize(int& width, int& height)
{
    width = height = 0;
    if (!s_Configured)
        return;
    bool landscape = s_Settings.orientation == 3 || s_Settings.orientation == 4;
    width = landscape ? s_Settings.height : s_Settings.width;
    height = landscape ? s_Settings.width : s_Settings.height;
}

void HostCloseWindow()
{
    if (s_Window != nullptr)
    {
        SDL_DestroyWindow(s_Window);
        s_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    s_Configured = false;
}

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
    }
}
