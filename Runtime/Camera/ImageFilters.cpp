/*
 * Keeps a camera's two filter chains sorted by the position of each filter's component on its game
 * object, looking positions up at each insertion.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GameObject.h"

namespace
{
// Where the filter's component stands on its game object; -1 without one.
int ComponentPosition(const Behaviour* behaviour)
{
    const GameObject* gameObject = behaviour != nullptr ? behaviour->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(behaviour) : -1;
}
}  // namespace

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    dynamic_array<ImageFilter>& list = filter.beforeTransparent ? m_BeforeTransparent : m_Filters;
    const int position = ComponentPosition(filter.behaviour);
    size_t at = 0;
    // Searches from the back, so equal positions keep their order of arrival: adding 3 to 1, 3, 5
    // inserts at index 2. Without a match the filter goes to the front.
    for (size_t i = list.size(); i > 0; --i)
        if (ComponentPosition(list[i - 1].behaviour) <= position)
        {
            at = i;
            break;
        }
    list.insert(list.begin() + at, filter);
}

void ImageFilters::RemoveImageFilter(Behaviour* behaviour, ImageFilterCallback callback)
{
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (dynamic_array<ImageFilter>* list : {&m_BeforeTransparent, &m_Filters})
        for (size_t i = list->size(); i > 0; --i)
        {
            const ImageFilter& entry = (*list)[i - 1];
            if (entry.behaviour == behaviour && entry.callback == callback)
                list->erase(list->begin() + (i - 1));
        }
}
