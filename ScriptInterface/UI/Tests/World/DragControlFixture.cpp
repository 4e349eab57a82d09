/*
 * Makes input records and neighbouring controls for drag tests and steps scripts and layout
 * together. Pointer records carry no event system, while Move takes the current one, so
 * NewEventSystem has to come before Move when a handler needs a system.
 */
#include "ScriptInterface/UI/Tests/World/DragControlFixture.h"

DragControlTest::PointerEventData* DragControlTest::Pointer(float x, float y, PointerButton button)
{
    auto* pointer = New<PointerEventData>(static_cast<TavixEngine::UI::EventSystem*>(nullptr));
    pointer->position = TavixEngine::Vector2{x, y};
    pointer->button = button;
    return pointer;
}

void DragControlTest::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
    {
        // The rebuild pass follows the scripts in each round, so a layout change made by a
        // coroutine is handled before the next frame; Frames(3) covers 0.06 real seconds.
        ScriptComponentTest::Frame(seconds);
        LayoutTest::Frame();
    }
}

std::array<float, 4> DragControlTest::Anchors(RectTransform* rect)
{
    return {rect->get_anchorMin().x, rect->get_anchorMin().y, rect->get_anchorMax().x,
            rect->get_anchorMax().y};
}

void DragControlTest::TearDown()
{
    LayoutTest::TearDown();
    // The current event system is static, so it is cleared here to keep it out of the next test.
    TavixEngine::UI::EventSystem::set_current(nullptr);
}

TavixEngine::UI::EventSystem* DragControlTest::NewEventSystem()
{
    auto* system =
        NewRect("EventSystem")->get_gameObject()->AddComponent<TavixEngine::UI::EventSystem>();
    TavixEngine::UI::EventSystem::set_current(system);
    return system;
}

TavixEngine::UI::Selectable* DragControlTest::NewNeighbour(const char* name, float x, float y,
                                                           float width, float height)
{
    RectTransform* rect = NewRect(name, nullptr, width, height);
    rect->set_anchoredPosition(TavixEngine::Vector2{x, y});
    return Add<TavixEngine::UI::Selectable>(rect, "Selectable");
}

TavixEngine::UI::MoveEventData* DragControlTest::Move(TavixEngine::UI::MoveDirection direction)
{
    auto* move = New<TavixEngine::UI::MoveEventData>(TavixEngine::UI::EventSystem::get_current());
    move->set_moveDir(direction);
    return move;
}
