/*
 * Links slots and a list both ways: a slot keeps its list and two indices, and the list keeps the
 * slot's address, so either side can break the link.
 */
#include "Runtime/UI/CanvasElement.h"

void CanvasElementList::Attach(CanvasElementSlot& slot)
{
    slot.list = this;
    slot.elementIndex = AppendUnslotted();
    slot.slotIndex = static_cast<int>(slots.size());
    slots.push_back(&slot);
}

int CanvasElementList::AppendUnslotted()
{
    elements.push_back(CanvasElement());
    return static_cast<int>(elements.size()) - 1;
}

void CanvasElementList::ReleaseAll()
{
    for (CanvasElementSlot* slot : slots)
        if (slot != nullptr)
            *slot = CanvasElementSlot();
    slots.clear();
    elements.clear();
}

void ReleaseCanvasElementSlot(CanvasElementSlot& slot)
{
    CanvasElementList* list = slot.list;
    if (list == nullptr)
        return;
    // The entry is nulled, not erased, so the slotIndex of later slots stays right; ReleaseAll
    // skips such nulls.
    if (slot.slotIndex >= 0 && slot.slotIndex < static_cast<int>(list->slots.size()) &&
        list->slots[slot.slotIndex] == &slot)
        list->slots[slot.slotIndex] = nullptr;
    slot = CanvasElementSlot();
    list->recollect = true;
    list->rebatch = true;
}
