#pragma once
// The manager context: one slot per manager kind, filled at start-up and after
// every scene load. Slots 0-18 hold global managers, 19-23 level managers.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

class AwakeFromLoadQueue;
class Object;
template <typename T, size_t Align>
class dynamic_array;

enum ManagerContextSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshAreasSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kRuntimeInitializeOnLoadManagerSlot = 17,
    kCloudWebServicesManagerSlot = 18,
    kSceneSettingsSlot = 19,
    kRenderSettingsSlot = 20,
    kHaloManagerSlot = 21,
    kLightmapSettingsSlot = 22,
    kNavMeshSettingsSlot = 23,

    kGlobalManagerSlotCount = 19,
    kManagerSlotCount = 24,
};

struct ManagerContext
{
    Object* managers[kManagerSlotCount];
    // The class that belongs in each slot; -1 when that class is not registered.
    int32_t managerClassIDs[kManagerSlotCount];
};

// Looks up each slot's class by name; after every class is registered.
void InitManagerContext();
// Empties every slot.
void ClearManagerContext();

ManagerContext& GetManagerContext();
// The manager in a slot (0..23), or null.
Object* GetManagerFromContext(int slot);
Object* GetManagerPtrFromContext(int slot);
bool IsManagerInContext(int slot);
void SetManagerInContext(int slot, Object* manager);

// Before graphics start: puts the seven preloaded global managers of the main
// data file in their slots. Empty on success, else the failure text.
EngineString PlayerPreloadGlobalManagers(const char* mainDataPath);
// During graphics start-up: fills the 19 global slots from the main data file,
// creating missing managers from code, then validates. Empty on success.
EngineString PlayerLoadGlobalManagers(const char* mainDataPath);
// Puts the one live manager of each slot's class in the slot. Empty when every
// global slot has exactly one, else the missing and duplicated classes.
EngineString ValidateGlobalManagers();

// After a scene's objects were loaded and before the rest of them awake: awakens
// the managers loaded with the scene (bucket 0 of the queue, which is then
// emptied), then puts the one manager of each slot's exact class in the slot,
// creating missing ones from code. Of several, one is reported and kept: one
// loaded from a file before one made at run time, then the lowest instance ID.
void RebindManagerContext(AwakeFromLoadQueue& queue);

// Appends the instance ID of every context manager that is a level manager, in slot order.
void CollectLevelManagerIDs(dynamic_array<int, alignof(int)>& instanceIDs);
// Destroys the level managers of the context; before a scene replaces the current one.
void DestroyLevelManagers();
