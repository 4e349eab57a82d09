/*
 * Keeps the process-wide list of native plug-ins and calls their audio and render-event functions.
 * The list is made by the start-up hook or the first registration, whichever comes first, and a
 * list that does not exist counts as empty.
 */
#include "Runtime/GfxDevice/NativePluginList.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
using NativePluginList = dynamic_array<NativePlugin, 16>;
NativePluginList* g_Plugins = nullptr;

// Does nothing when the list exists, so plug-ins registered before the start-up hook runs are
// kept.
void CreatePluginList(void*)
{
    if (g_Plugins == nullptr)
        g_Plugins = TAVIX_NEW(NativePluginList, kMemManager)(kMemManager);
}

void DestroyPluginList(void*)
{
    TAVIX_DELETE(g_Plugins, kMemManager);
    // Back to null, so the count reads 0 and a later registration makes a new list.
    g_Plugins = nullptr;
}

InitCleanupRegistration s_PluginListRegistration(&CreatePluginList, &DestroyPluginList, 0);
}  // namespace

void RegisterNativePlugin(const NativePlugin& plugin)
{
    CreatePluginList(nullptr);
    g_Plugins->push_back(plugin);
}

void ClearNativePlugins()
{
    if (g_Plugins != nullptr)
        g_Plugins->clear_dealloc();
}

int GetNativePluginCount()
{
    return g_Plugins == nullptr ? 0 : static_cast<int>(g_Plugins->size());
}

int64_t CallPluginAudioDefinitions(int index, void* definitions)
{
    if (index < 0 || index >= GetNativePluginCount())
        return 0;
    PluginAudioDefinitionsFunc function = (*g_Plugins)[index].audioDefinitions;
    return function != nullptr ? function(definitions) : 0;
}

void IssuePluginEventToPlugins(int eventID)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetRealGfxDevice();
    // The count is read on every round: a plug-in may enter others.
    for (int i = 0; i < GetNativePluginCount(); ++i)
    {
        // Copied out before the call, because a plug-in that registers another can make the list
        // move its entries.
        PluginRenderEventFunc function = (*g_Plugins)[i].renderEvent;
        if (function == nullptr)
            continue;
        device.BeginPluginRendering();
        function(eventID);
        device.EndPluginRendering();
    }
}
