#pragma once
// Canvases, renderers and groups built in code for the canvas tests.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasGroup.h"
#include "ScriptInterface/UI/CanvasRenderer.h"

// Four vertices of an axis-aligned quad at (x, y) of size (w, h), in order
// bottom-left, top-left, top-right, bottom-right.
std::vector<UIVertex> QuadVertices(float x, float y, float w, float h,
                                   ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255));

// Counts the "OnRectTransformDimensionsChange" messages its game object gets.
class TestDimensionsListener : public Component
{
public:
    TestDimensionsListener(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestDimensionsListenerClassID; }
    int changes = 0;

protected:
    ~TestDimensionsListener() override = default;
};

class CanvasFixture : public ::testing::Test
{
protected:
    ~CanvasFixture() override;

    // A game object with a RectTransform and the named components, below
    // parent when given.
    GameObject& NewObject(const char* name, GameObject* parent,
                          std::initializer_list<const char*> components, bool active = true);
    Canvas& NewCanvas(const char* name, GameObject* parent = nullptr,
                      int renderMode = kCanvasWorldSpace);
    // A renderer holding a quad.
    CanvasRenderer& NewQuad(GameObject& parent, float x, float y, float w = 10.0f, float h = 10.0f,
                            int material = 1, int texture = 0);

    template <class T>
    static T& Get(GameObject& gameObject)
    {
        return *static_cast<T*>(gameObject.QueryComponentExactClass(T::kClassID));
    }
    template <class T>
    static GameObject& Owner(T& component)
    {
        return component.GetGameObject();
    }
    static CanvasManager& Manager() { return *GetCanvasManagerPtr(); }
    // Collection and the renderers' sync, as a canvas does before batching.
    static void Refresh(Canvas& canvas);

    std::vector<GameObject*> m_Roots;
};
