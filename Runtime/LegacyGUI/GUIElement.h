#pragma once
// GUIElement: the base of the legacy screen-space GUI elements (GUIText,
// GUITexture). The transform's position places an element in the viewport (0
// to 1 across the camera's rectangle), its scale sizes it and its local z
// orders it. An element enabled on an active game object joins the shared
// registry, which a camera's GUILayer draws and hit-tests.

#include <cstdint>

#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"

class GUIElement : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(GUIElement, Behaviour)
public:
    explicit GUIElement(MemLabelIdentifier label, ObjectCreationMode mode);

    // Queue an add or a remove in the registry; applied by the next GUI
    // layer render.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws the element into the camera's pixel rectangle.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels, y upwards from the lower left.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Whether the point lies inside GetScreenRect, right and top edges out.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);

protected:
    ~GUIElement() override = default;
};

// The live elements (instance IDs, ascending) and the adds and removes that
// wait for the next GUI layer render, in arrival order. Lives from GUILayer's
// class start to its class cleanup.
class GUIElementRegistry
{
public:
    void QueueAdd(int32_t instanceID) { m_Pending.push_back({true, instanceID}); }
    void QueueRemove(int32_t instanceID) { m_Pending.push_back({false, instanceID}); }
    // Applies the queued changes in order (an add of a present ID or a remove
    // of an absent one changes nothing), then forgets them.
    void ApplyPendingChanges();

    const dynamic_array<int32_t>& GetElements() const { return m_Elements; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct Change
    {
        bool add;
        int32_t instanceID;
    };
    dynamic_array<int32_t> m_Elements{kMemRenderer};
    dynamic_array<Change> m_Pending{kMemRenderer};
};

// Null outside GUILayer's class lifetime.
GUIElementRegistry* GetGUIElementRegistry();
