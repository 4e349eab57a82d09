// GC handles: one table of slots in uncollectable memory (the collector scans
// it, so every object in it stays alive), under one lock. A handle is the slot
// index shifted left by three with the handle kind in the low bits; only pinned
// handles exist. A free slot holds the next free index, shifted and marked odd,
// which no object address is.

#include <cstring>

#include "Foundation/Threads/Mutex.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"

namespace
{
constexpr uint32_t kPinnedKind = 3;
constexpr uint32_t kKindMask = 7;
constexpr uint32_t kMaximumSlots = 1u << 29;

struct HandleTable
{
    Mutex lock;
    uintptr_t* slots = nullptr;
    uint32_t capacity = 0;
    uint32_t freeHead = UINT32_MAX;  // no free slot
};

HandleTable& Table()
{
    return ScriptImmortal<HandleTable>();
}

bool IsFree(uintptr_t slot)
{
    return (slot & 1) != 0;
}

uintptr_t FreeSlot(uint32_t next)
{
    return (static_cast<uintptr_t>(next) << 1) | 1;
}

bool Grow(HandleTable& table)
{
    uint32_t capacity = table.capacity == 0 ? 1024 : table.capacity * 2;
    if (capacity > kMaximumSlots)
        return false;
    auto* slots =
        static_cast<uintptr_t*>(ScriptGCAllocateUncollectable(sizeof(uintptr_t) * capacity));
    if (slots == nullptr)
        return false;
    if (table.slots != nullptr)
    {
        std::memcpy(slots, table.slots, sizeof(uintptr_t) * table.capacity);
        ScriptGCFree(table.slots);
    }
    // The new slots join the free list in index order.
    for (uint32_t i = capacity; i-- > table.capacity;)
    {
        slots[i] = FreeSlot(table.freeHead);
        table.freeHead = i;
    }
    table.slots = slots;
    table.capacity = capacity;
    return true;
}

// The slot of a valid, allocated handle; null otherwise.
uintptr_t* SlotOf(HandleTable& table, uint32_t handle)
{
    if ((handle & kKindMask) != kPinnedKind)
        return nullptr;
    uint32_t index = handle >> 3;
    if (index >= table.capacity || IsFree(table.slots[index]))
        return nullptr;
    return &table.slots[index];
}
}  // namespace

uint32_t ScriptRuntimeGCHandleNewPinned(System::Object* object)
{
    HandleTable& table = Table();
    Mutex::AutoLock lock(table.lock);
    if (table.freeHead == UINT32_MAX && !Grow(table))
        return 0;
    uint32_t index = table.freeHead;
    table.freeHead = static_cast<uint32_t>(table.slots[index] >> 1);
    table.slots[index] = reinterpret_cast<uintptr_t>(object);
    return (index << 3) | kPinnedKind;
}

System::Object* ScriptRuntimeGCHandleGetTarget(uint32_t handle)
{
    HandleTable& table = Table();
    Mutex::AutoLock lock(table.lock);
    uintptr_t* slot = SlotOf(table, handle);
    return slot != nullptr ? reinterpret_cast<System::Object*>(*slot) : nullptr;
}

void ScriptRuntimeGCHandleFree(uint32_t handle)
{
    HandleTable& table = Table();
    Mutex::AutoLock lock(table.lock);
    if (uintptr_t* slot = SlotOf(table, handle))
    {
        *slot = FreeSlot(table.freeHead);
        table.freeHead = handle >> 3;
    }
}
