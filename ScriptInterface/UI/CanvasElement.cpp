/*
 * Computes an element's root-canvas rectangle and keeps slots and their list pointing at each
 * other. Attaching links both ways; the link is cut for one slot by ReleaseCanvasElementSlot or
 * for the whole list by ReleaseAll.
 */
#include "ScriptInterface/UI/CanvasElement.h"

#include "Foundation/Math/AABB.h"

Rectf RootRectOf(const CanvasElement& element)
{
    MinMaxAABB box;
    TransformAABBCorners(MinMaxAABB(element.localMin, element.localMax), element.matrix, box);
    return Rectf(box.m_Min.x, box.m_Min.y, box.m_Max.x - box.m_Min.x, box.m_Max.y - box.m_Min.y);
}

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
    // The entry becomes null instead of being erased, because erasing would shift the later
    // entries away from the slotIndex their slots hold.
    if (slot.slotIndex >= 0 && slot.slotIndex < static_cast<int>(list->slots.size()) &&
        list->slots[slot.slotIndex] == &slot)
        list->slots[slot.slotIndex] = nullptr;
    slot = CanvasElementSlot();
    list->recollect = true;
    list->rebatch = true;
}
