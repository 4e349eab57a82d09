#pragma once
// GUILayer: the camera component that draws the legacy GUI elements after the
// camera's scene and image filters, and answers which element lies under a
// screen point.

#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"

class GUIElement;

class GUILayer : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(GUILayer, Behaviour)
public:
    explicit GUILayer(MemLabelIdentifier label, ObjectCreationMode mode);

    // The element registry lives with the class.
    static void InitializeClass();
    static void CleanupClass();

    // A GUI layer joins no update list.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Applies the registry's queued changes, then draws the elements whose
    // layer the camera renders, lowest local z first.
    void RenderGUILayer();
    // The element of highest local z under the screen position (z ignored);
    // elements on layer 2 are never hit. Null outside the viewport.
    GUIElement* HitTest(const Vector3f& screenPosition);

protected:
    ~GUILayer() override = default;
};

// The enabled GUI layer of the game object, or null.
GUILayer* FindEnabledGUILayer(const class GameObject& gameObject);
