/*
 * Owns the element registry and serves the two uses a camera makes of it, drawing and picking.
 * RenderGUILayer first applies the queued changes, then sorts and draws; HitTest reads the same
 * list without applying them, so an element queued since then is not yet found. Both resolve the
 * instance IDs afresh, look up the camera on their own game object and filter by its culling mask.
 * The registry exists between InitializeClass and CleanupClass.
 */
#include "Runtime/LegacyGUI/GUILayer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/LegacyGUI/GUIElement.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/PPtr.h"

TAVIX_IMPLEMENT_CLASS(GUILayer);

namespace
{
GUIElementRegistry* s_Registry = nullptr;

// Layer 2 elements are drawn but never hit.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

float LocalZ(const GUIElement& element)
{
    const Transform* transform = element.GetGameObject().GetTransform();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool InMask(const GUIElement& element, uint32_t mask)
{
    return (mask & (1u << element.GetGameObject().GetLayer())) != 0;
}
}  // namespace

GUIElementRegistry* GetGUIElementRegistry()
{
    return s_Registry;
}

GUILayer::GUILayer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

void GUILayer::InitializeClass()
{
    s_Registry = TAVIX_NEW(GUIElementRegistry, kMemRenderer)();
}

void GUILayer::CleanupClass()
{
    TAVIX_DELETE(s_Registry, kMemRenderer);
    // Nulled so that an element removed later finds no registry and queues nothing.
    s_Registry = nullptr;
}

void GUILayer::RenderGUILayer()
{
    if (s_Registry == nullptr)
        return;
    // Comes before the empty check and the camera lookup, so the queue is drained even when
    // nothing gets drawn.
    s_Registry->ApplyPendingChanges();
    if (s_Registry->GetElements().empty())
        return;
    Camera* camera =
        static_cast<Camera*>(GetGameObject().QueryComponentExactClass(ClassID(Camera)));
    if (camera == nullptr)
        return;

    dynamic_array<GUIElement*> elements(kMemTempAlloc);
    elements.reserve(s_Registry->GetElements().size());
    for (int32_t id : s_Registry->GetElements())
        if (GUIElement* element = PPtr<GUIElement>(id))
            elements.push_back(element);
    // Local z of 2, -1 and 0 draws as -1, 0, 2, which puts the highest on top, the one HitTest
    // prefers. std::sort is not stable, so elements of equal z have no fixed order.
    std::sort(elements.begin(), elements.end(),
              [](GUIElement* a, GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });

    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetScreenPixelRect();
    for (GUIElement* element : elements)
        if (InMask(*element, mask))
            element->RenderGUIElement(cameraRect);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPosition)
{
    Camera* camera =
        static_cast<Camera*>(GetGameObject().QueryComponentExactClass(ClassID(Camera)));
    if (camera == nullptr || s_Registry == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(
        Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // The negated form also rejects a NaN coordinate, for which every comparison is false.
    if (!(viewport.x >= 0 && viewport.x < 1 && viewport.y >= 0 && viewport.y < 1))
        return nullptr;
    const Rectf cameraRect = camera->GetScreenPixelRect();
    const Rectf& window = GetRenderRegistry().GetWindowRect();
    const Vector2f point(viewport.x * window.width, viewport.y * window.height);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;

    GUIElement* hit = nullptr;
    float bestZ = -INFINITY;
    for (int32_t id : s_Registry->GetElements())
    {
        GUIElement* element = PPtr<GUIElement>(id);
        if (element == nullptr || !InMask(*element, mask) || !element->HitTest(point, cameraRect))
            continue;
        const float z = LocalZ(*element);
        // Strictly greater: at equal z the first match stays, which is the lowest instance ID
        // because the list ascends.
        if (z > bestZ)
        {
            hit = element;
            bestZ = z;
        }
    }
    return hit;
}

GUILayer* FindEnabledGUILayer(const GameObject& gameObject)
{
    auto* layer = static_cast<GUILayer*>(gameObject.QueryComponentDerivedFrom(ClassID(GUILayer)));
    return layer != nullptr && layer->GetEnabled() ? layer : nullptr;
}
