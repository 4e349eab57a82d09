/*
 * Keeps pause and resume notifications as flags until the player loop's platform event hook sends
 * them to the active game objects.
 */
#include "Runtime/Platform/iPhone/PlatformEvents.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GameCode/PlayerLoop.h"

namespace
{
bool s_PauseRaised = false;
bool s_ResumeRaised = false;

void Deliver(bool& raised, bool paused)
{
    if (!raised)
        return;
    // Cleared before sending, so the same notification raised again by a handler waits for the
    // next delivery.
    raised = false;
    MessageData data;
    data.SetData(paused, kMessageParameterBool);
    SendMessageToEveryActiveGameObject(kOnApplicationPause, data);
}
}  // namespace

void NotifyApplicationPause()
{
    s_PauseRaised = true;
}

void NotifyApplicationResume()
{
    s_ResumeRaised = true;
}

void DeliverPendingPlatformEvents()
{
    // Pause goes first: if both are pending, objects receive true and then false.
    Deliver(s_PauseRaised, true);
    Deliver(s_ResumeRaised, false);
}

void InstallPlatformEventDelivery()
{
    GetModuleFrameHooks().PlatformEventsDeliver = &DeliverPendingPlatformEvents;
}
