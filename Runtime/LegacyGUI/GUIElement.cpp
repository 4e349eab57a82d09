/*
 * Turns enabling and disabling an element into queued registry changes by instance ID, which
 * ApplyPendingChanges folds into a sorted list without duplicates, and tests points against the
 * rectangle that the derived class supplies.
 */
#include "Runtime/LegacyGUI/GUIElement.h"

#include <algorithm>

#include "Runtime/ObjectModel/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(GUIElement);

GUIElement::GUIElement(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

void GUIElement::AddToManager()
{
    if (GUIElementRegistry* registry = GetGUIElementRegistry())
        registry->QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (GUIElementRegistry* registry = GetGUIElementRegistry())
        registry->QueueRemove(GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    // The edges are half-open: x 10 with width 20 takes 10 but not 30, and an empty rectangle is
    // never hit.
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

void GUIElementRegistry::ApplyPendingChanges()
{
    for (const Change& change : m_Pending)
    {
        auto at = std::lower_bound(m_Elements.begin(), m_Elements.end(), change.instanceID);
        const bool present = at != m_Elements.end() && *at == change.instanceID;
        if (change.add && !present)
            m_Elements.insert(at, change.instanceID);
        else if (!change.add && present)
            m_Elements.erase(at);
    }
    m_Pending.clear();
}
