#pragma once
// Targets that draw or upload: every class started, a null graphics device
// current and, as in the player, a tag manager for renderers' sorting layers,
// once per process.

#include "Fuzz/FuzzBlocks.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/TagManager.h"

inline void FuzzStartClassesWithNullDevice()
{
    static const bool s_Started = []
    {
        FuzzStartClasses();
        // Kept for the whole run, as the classes are.
        SetGfxDevice(new NullGfxDevice());
        auto* tags = static_cast<TagManager*>(
            CreateObjectFromClassID(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault));
        tags->Reset();
        tags->OnAfterLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kTagManagerSlot, tags);
        return true;
    }();
    (void)s_Started;
}

// Targets that put objects on game objects: the same, and the message
// registry through which game objects tell their components, once per process.
inline void FuzzStartGameObjects()
{
    static const bool s_Started = []
    {
        FuzzStartClassesWithNullDevice();
        CreateMessageHandler();
        ResolveMessageHandlers();
        return true;
    }();
    (void)s_Started;
}
