/*
 * Turns front-end notifications into raised flags and later into script calls and pause messages.
 * The Notify functions just set a flag; DeliverPendingPlatformEvents, installed as a frame step,
 * runs the matching script methods and then sends the pause and resume messages.
 * UpdateScriptDisplayList is the exception, since it also calls into scripts immediately.
 */
#include "Classes/EntryPoints/PlatformEvents.h"

#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
// Raised by the front end, lowered by the delivery; plain bytes on the main thread.
struct ScriptMethodFlag
{
    bool raised;
    // A pointer to member, so the method is looked up in the common classes at delivery time and
    // not when this table is set up.
    ScriptingMethodPtr CommonScriptingClasses::*method;
};

ScriptMethodFlag s_ScriptFlags[] = {
    {false, &CommonScriptingClasses::displayFireDisplaysUpdated},
    {false, &CommonScriptingClasses::adBannerViewWasClicked},
    {false, &CommonScriptingClasses::adBannerViewWasLoaded},
    {false, &CommonScriptingClasses::adInterstitialWasLoaded},
};
// These values index s_ScriptFlags, so both lists must keep the same order.
enum
{
    kDisplaysChanged,
    kBannerClicked,
    kBannerLoaded,
    kInterstitialLoaded
};
bool s_PauseRaised = false;
bool s_ResumeRaised = false;

void Deliver(bool& raised, bool paused)
{
    if (!raised)
        return;
    // Lowered before sending, so an event raised again by a script handling the message waits for
    // the next delivery.
    raised = false;
    MessageData data;
    data.SetData(paused, kMessageParameterBool);
    SendMessageToEveryActiveGameObject(kOnApplicationPause, data);
}

// The static method without arguments; its exception is logged by the invocation.
void Invoke(ScriptingMethodPtr CommonScriptingClasses::*method)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (common == nullptr || common->*method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(common->*method);
    invocation.Invoke();
}
}  // namespace

void NotifyDisplaysChanged()
{
    s_ScriptFlags[kDisplaysChanged].raised = true;
}

void UpdateScriptDisplayList(const void* const* screens, int count)
{
    // Raised before the early return, so the update event stays pending even when the list cannot
    // be rebuilt here.
    NotifyDisplaysChanged();
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (common == nullptr || common->displayRecreateDisplayList == nullptr)
        return;
    // The array has one pointer-sized element per screen, filled in the given order.
    ScriptingArrayPtr list = ScriptingArrayNew(common->intPtr, sizeof(void*), size_t(count));
    for (int i = 0; i < count; ++i)
        *static_cast<const void**>(ScriptingArrayElementAddress(list, sizeof(void*), i)) =
            screens[i];
    ScriptingInvocation invocation(common->displayRecreateDisplayList);
    invocation.AddArray(list);
    invocation.Invoke();
}

void NotifyBannerClicked()
{
    s_ScriptFlags[kBannerClicked].raised = true;
}

void NotifyBannerLoaded()
{
    s_ScriptFlags[kBannerLoaded].raised = true;
}

void NotifyInterstitialLoaded()
{
    s_ScriptFlags[kInterstitialLoaded].raised = true;
}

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
    for (ScriptMethodFlag& flag : s_ScriptFlags)
    {
        if (flag.raised)
            Invoke(flag.method);
        // Lowered even if the method was missing, so the event is dropped and not retried each
        // frame.
        flag.raised = false;
    }
    // Arrival order is not recorded: if both were raised since the last delivery, scripts get true
    // and then false, ending as resumed.
    Deliver(s_PauseRaised, true);
    Deliver(s_ResumeRaised, false);
}

void InstallPlatformEventDelivery()
{
    InstallFrameStep(FrameStep::PlatformEventsDeliver, "TavixEntryPoints",
                     &DeliverPendingPlatformEvents);
}
