/*
 * Keeps a list of opened SDL controllers and turns it into one gamepad state per controller at
 * each poll. Opening the subsystem installs an event watch that counts start presses in the list's
 * entries; a poll updates SDL, drops pads that are gone, opens new ones, then reads axes and
 * buttons and hands over the counts. Until the subsystem is open, a poll answers an empty list.
 */
#include "Platform/Host/HostGameControllers.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace
{
// The entry owns its controller handle, which is closed when the pad detaches or the subsystem
// closes.
struct OpenPad
{
    SDL_GameController* controller;
    SDL_JoystickID id;
    // Raised by the event watch and set back to 0 by the poll that reports it.
    int pausePresses;
};

bool s_Open = false;
std::vector<OpenPad> s_Pads;

void OpenNewPads()
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        if (!SDL_IsGameController(i))
            continue;
        // Device indices shift as controllers come and go, so pads are recognised by instance id.
        // One that fails to open is not listed and is tried again at the next poll.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (std::none_of(s_Pads.begin(), s_Pads.end(),
                         [&](const OpenPad& pad) { return pad.id == id; }))
            if (SDL_GameController* controller = SDL_GameControllerOpen(i))
                s_Pads.push_back({controller, id, 0});
    }
}

void CloseDetachedPads()
{
    for (auto pad = s_Pads.begin(); pad != s_Pads.end();)
    {
        if (SDL_GameControllerGetAttached(pad->controller))
        {
            ++pad;
            continue;
        }
        SDL_GameControllerClose(pad->controller);
        pad = s_Pads.erase(pad);
    }
}

// Counts pause presses as they are queued, whoever drains the event queue.
int SDLCALL WatchPausePresses(void*, SDL_Event* event)
{
    if (event->type == SDL_CONTROLLERBUTTONDOWN &&
        event->cbutton.button == SDL_CONTROLLER_BUTTON_START)
        for (OpenPad& pad : s_Pads)
            if (pad.id == event->cbutton.which)
                ++pad.pausePresses;
    // SDL ignores what an event watch returns.
    return 1;
}

float Axis(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    // SDL's axes run from -32768 to 32767, so the low end gives about -1.00003 and is raised to
    // -1, while the high end gives exactly 1.
    return std::max(-1.0f, float(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f);
}

}  // namespace

bool HostOpenGameControllers()
{
    if (s_Open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    s_Open = true;
    SDL_AddEventWatch(&WatchPausePresses, nullptr);
    return true;
}

void HostCloseGameControllers()
{
    if (!s_Open)
        return;
    // The watch goes before the pads are closed and cleared, because it walks s_Pads.
    SDL_DelEventWatch(&WatchPausePresses, nullptr);
    for (const OpenPad& pad : s_Pads)
        SDL_GameControllerClose(pad.controller);
    s_Pads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s_Open = false;
}

void HostPollGameControllers(std::vector<HostGamepadState>& pads)
{
    pads.clear();
    if (!s_Open)
        return;
    // The update comes first: it queues the button events that the watch counts and refreshes the
    // attached state that CloseDetachedPads asks for.
    SDL_GameControllerUpdate();
    CloseDetachedPads();
    OpenNewPads();
    // Presses are counted as they are queued: nothing else reads these events.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED);
    for (OpenPad& pad : s_Pads)
    {
        SDL_GameController* c = pad.controller;
        // The members have no defaults, so all of them must be assigned below; a new member needs
        // its own line here.
        HostGamepadState state;
        state.leftX = Axis(c, SDL_CONTROLLER_AXIS_LEFTX);
        // SDL's stick axes grow downwards, so both vertical ones are negated to get y up.
        state.leftY = -Axis(c, SDL_CONTROLLER_AXIS_LEFTY);
        state.rightX = Axis(c, SDL_CONTROLLER_AXIS_RIGHTX);
        state.rightY = -Axis(c, SDL_CONTROLLER_AXIS_RIGHTY);
        state.leftTrigger = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        state.rightTrigger = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        const std::pair<bool HostGamepadState::*, SDL_GameControllerButton> buttons[] = {
            {&HostGamepadState::dpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
            {&HostGamepadState::dpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
            {&HostGamepadState::dpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
            {&HostGamepadState::dpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
            {&HostGamepadState::a, SDL_CONTROLLER_BUTTON_A},
            {&HostGamepadState::b, SDL_CONTROLLER_BUTTON_B},
            {&HostGamepadState::x, SDL_CONTROLLER_BUTTON_X},
            {&HostGamepadState::y, SDL_CONTROLLER_BUTTON_Y},
            {&HostGamepadState::leftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
            {&HostGamepadState::rightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}};
        for (const auto& [member, button] : buttons)
            state.*member = SDL_GameControllerGetButton(c, button) != 0;
        state.pausePresses = pad.pausePresses;
        pad.pausePresses = 0;
        pads.push_back(state);
    }
}
