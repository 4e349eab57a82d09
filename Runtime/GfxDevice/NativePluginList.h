#pragma once
// Native render plug-ins: every plug-in with a render-event function hears the
// plug-in events that scripts issue, with the device's API state handed over
// around each call. The audio module asks the same list for effect definitions.

#include <cstdint>

using PluginRenderEventFunc = void (*)(int eventID);
using PluginAudioDefinitionsFunc = int (*)(void* definitions);

struct NativePlugin
{
    uint64_t identity[2];
    PluginRenderEventFunc renderEvent;            // may be null
    PluginAudioDefinitionsFunc audioDefinitions;  // may be null
};

// Enters a plug-in at the end of the list.
void RegisterNativePlugin(const NativePlugin& plugin);
// Empties the list (tests).
void ClearNativePlugins();
int GetNativePluginCount();
// The entry's audio definitions, or 0 when the index is out of range or the
// entry has no such function.
int64_t CallPluginAudioDefinitions(int index, void* definitions);
// Calls every render-event function, bracketed by the real device's
// BeginPluginRendering and EndPluginRendering. Nothing without a device.
void IssuePluginEventToPlugins(int eventID);
