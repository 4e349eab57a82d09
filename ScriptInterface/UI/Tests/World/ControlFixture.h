#pragma once
// A UI scene for the controls' tests: controls on rects of an overlay canvas,
// each with a raw image as its target graphic, an event system, pointer
// records as the input modules fill them, and the colour its graphic's
// renderer shows.

#include <gtest/gtest.h>

#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/Selectable.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"

class ControlTest : public GraphicTest
{
protected:
    using Color = TavixEngine::Color;
    using PointerEventData = TavixEngine::UI::PointerEventData;
    using Selectable = TavixEngine::UI::Selectable;

    void SetUp() override;
    void TearDown() override;

    // A control of that class on a rect with a raw image, x, y, width, height
    // from the canvas's lower left.
    template <typename T>
    T* NewControl(const char* name, float x, float y, float width = 10.0f, float height = 10.0f,
                  RectTransform* parent = nullptr)
    {
        RawImage* image =
            NewRawImage(name, parent != nullptr ? parent : m_Root, x, y, width, height);
        return AddTo<T>(RectOf(image));
    }
    static RectTransform* RectOf(TavixEngine::Component* component);
    using GraphicScene::RectOf;
    // The current event system, on an object of its own.
    TavixEngine::UI::EventSystem* NewEventSystem();
    // A left-button record pressing the object (none for no press).
    static PointerEventData*
    Pointer(TavixEngine::GameObject* press = nullptr,
            TavixEngine::UI::PointerButton button = TavixEngine::UI::PointerButton::Left);
    // The colour the control's target graphic shows now.
    static Color Shown(Selectable* control);
    static bool Same(Color a, Color b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
    // A colour block without fades, each state its own colour.
    static TavixEngine::UI::ColorBlock DistinctColors(float fadeDuration = 0.0f);

    ::Canvas* m_Canvas = nullptr;
    RectTransform* m_Root = nullptr;
};

inline std::ostream& operator<<(std::ostream& out, const TavixEngine::Color& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
