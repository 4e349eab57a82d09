/*
 * Builds the canvas scene for control tests and supplies their inputs: an event system, pointer
 * records and colour blocks. A record keeps whichever event system is current when Pointer runs,
 * so a test that needs one calls NewEventSystem first.
 */
#include "ScriptInterface/UI/Tests/World/ControlFixture.h"

#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

using TavixEngine::UI::EventSystem;

void ControlTest::SetUp()
{
    GraphicTest::SetUp();
    m_Canvas = &NewCanvas("Canvas");
    m_Root = GraphicScene::RectOf(*m_Canvas);
}

void ControlTest::TearDown()
{
    // The time scale is global; left changed, it would carry over into the next test.
    TavixEngine::Time::set_timeScale(1.0f);
    GraphicTest::TearDown();
    // Drops the static reference to this test's event system, so the next test starts without a
    // current one.
    EventSystem::set_current(nullptr);
}

ControlTest::RectTransform* ControlTest::RectOf(TavixEngine::Component* component)
{
    return As<RectTransform>(component->get_transform());
}

EventSystem* ControlTest::NewEventSystem()
{
    auto* system = AddTo<EventSystem>(NewPlainRect("EventSystem"));
    EventSystem::set_current(system);
    return system;
}

ControlTest::PointerEventData* ControlTest::Pointer(TavixEngine::GameObject* press,
                                                    TavixEngine::UI::PointerButton button)
{
    auto* pointer = New<PointerEventData>(EventSystem::get_current());
    pointer->button = button;
    pointer->pointerPress = press;
    return pointer;
}

TavixEngine::Color ControlTest::Shown(Selectable* control)
{
    // Reads the renderer's colour, not the graphic's own; the control needs a target graphic.
    return control->get_targetGraphic()->get_canvasRenderer()->GetColor();
}

TavixEngine::UI::ColorBlock ControlTest::DistinctColors(float fadeDuration)
{
    TavixEngine::UI::ColorBlock colors = TavixEngine::UI::ColorBlock::get_defaultColorBlock();
    colors.m_NormalColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
    colors.m_HighlightedColor = Color{0.0f, 1.0f, 0.0f, 1.0f};
    colors.m_PressedColor = Color{0.0f, 0.0f, 1.0f, 1.0f};
    colors.m_DisabledColor = Color{0.5f, 0.5f, 0.5f, 0.5f};
    colors.m_FadeDuration = fadeDuration;
    return colors;
}
