/*
 * Checks how render events and audio queries are passed on to the registered native plug-ins. The
 * render callbacks answer an event by setting a device option made of their own base number and
 * the event ID, so the recording device's call list shows who ran, with which event and in which
 * order. The plug-in list is shared by the whole process, so the fixture clears it before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/NativePluginList.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
void PluginA(int eventID)
{
    GetRealGfxDevice().SetDeviceOption(100 + eventID);
}
void PluginB(int eventID)
{
    GetRealGfxDevice().SetDeviceOption(200 + eventID);
}
int AudioDefinitions(void* definitions)
{
    *static_cast<int*>(definitions) = 5;
    return 3;
}
// Enters plug-in B while the event runs.
void PluginAddingAnother(int)
{
    if (GetNativePluginCount() < 3)
        RegisterNativePlugin({{0, 0}, &PluginB, nullptr});
}

class NativePlugins : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearNativePlugins();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        ClearNativePlugins();
    }

    RecordingGfxDevice m_Device;
};

TEST_F(NativePlugins, EachPluginIsBracketedByBeginAndEnd)
{
    RegisterNativePlugin({{1, 1}, &PluginA, nullptr});
    // A plug-in without a render callback is passed over entirely, without even an empty Begin and
    // End pair. The ten calls expected below are therefore two groups of five.
    RegisterNativePlugin({{2, 2}, nullptr, &AudioDefinitions});  // no render events
    RegisterNativePlugin({{3, 3}, &PluginB, nullptr});
    // Drops anything recorded so far, so the list holds only what the event causes.
    m_Device.ClearCalls();
    IssuePluginEventToPlugins(7);
    const RecordingGfxDevice::CallList expected = {
        "BeginPluginRendering()", "InvalidateState()",    "SetDeviceOption(107)",
        "EndPluginRendering()",   "InvalidateState()",    "BeginPluginRendering()",
        "InvalidateState()",      "SetDeviceOption(207)", "EndPluginRendering()",
        "InvalidateState()",
    };
    EXPECT_EQ(m_Device.GetCalls(), expected);

    // The device operation reaches the same dispatch.
    m_Device.ClearCalls();
    m_Device.IssuePluginEvent(1);
    EXPECT_EQ(m_Device.GetCalls("BeginPluginRendering").size(), 2u);
}

TEST_F(NativePlugins, WithoutPluginsOrDeviceNothingHappens)
{
    m_Device.ClearCalls();
    IssuePluginEventToPlugins(1);
    EXPECT_TRUE(m_Device.GetCalls().empty());

    RegisterNativePlugin({{1, 1}, &PluginA, nullptr});
    // Plug-in A would use the current device, so the dispatch has to stop before calling it. The
    // recording device still exists and can show that nothing reached it.
    SetGfxDevice(nullptr);
    IssuePluginEventToPlugins(1);
    EXPECT_TRUE(m_Device.GetCalls().empty());
}

TEST_F(NativePlugins, PluginsEnteredDuringAnEventAreReached)
{
    RegisterNativePlugin({{1, 1}, &PluginAddingAnother, nullptr});
    m_Device.ClearCalls();
    IssuePluginEventToPlugins(4);
    EXPECT_EQ(GetNativePluginCount(), 2);
    // Plug-in B was entered during event 4 and still answers it with 200 + 4, so the dispatch
    // can't fix the number of plug-ins before it starts.
    EXPECT_EQ(m_Device.GetCalls("SetDeviceOption"),
              RecordingGfxDevice::CallList{"SetDeviceOption(204)"});
}

TEST_F(NativePlugins, AudioDefinitions)
{
    RegisterNativePlugin({{1, 1}, &PluginA, nullptr});
    RegisterNativePlugin({{2, 2}, nullptr, &AudioDefinitions});
    int definitions = 0;
    // The index counts all plug-ins, not just those with audio. Index 0 has no audio callback and
    // gives 0, as do 2 and -1, which lie outside the list.
    EXPECT_EQ(CallPluginAudioDefinitions(0, &definitions), 0);
    EXPECT_EQ(CallPluginAudioDefinitions(1, &definitions), 3);
    EXPECT_EQ(definitions, 5);
    EXPECT_EQ(CallPluginAudioDefinitions(2, &definitions), 0);
    EXPECT_EQ(CallPluginAudioDefinitions(-1, &definitions), 0);
}
}  // namespace
