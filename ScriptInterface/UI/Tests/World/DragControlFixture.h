#pragma once
// Rect scenes for the scroll view, scrollbar and slider tests: rects made by
// name (no canvas and no camera, so a screen point is the same point in world
// space), pointer records fed straight to the controls' handlers, and frames of
// the player loop at a chosen real-time step.

#include <array>
#include <vector>

#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/Selectable.h"
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"

class DragControlTest : public LayoutTest
{
protected:
    using PointerEventData = TavixEngine::UI::PointerEventData;
    using PointerButton = TavixEngine::UI::PointerButton;

    void SetUp() override
    {
        LayoutTest::SetUp();
        s_Values.clear();
    }
    void TearDown() override;

    // The current event system, on an object of its own.
    TavixEngine::UI::EventSystem* NewEventSystem();
    // A plain selectable on a rect at (x, y), width by height.
    TavixEngine::UI::Selectable* NewNeighbour(const char* name, float x, float y, float width,
                                              float height);
    // A move record of the current event system.
    static TavixEngine::UI::MoveEventData* Move(TavixEngine::UI::MoveDirection direction);

    // A pointer record of that button at the screen point.
    static PointerEventData* Pointer(float x, float y, PointerButton button = PointerButton::Left);
    // Frames of the player loop (late updates, coroutines), each that many
    // real seconds long; the canvases' rebuild pass after each.
    void Frames(int count, double seconds = 0.02);
    // Anchor min x, min y, max x, max y.
    static std::array<float, 4> Anchors(RectTransform* rect);
    // Every value the control raised since the last take; its listener is RecordValue.
    static void RecordValue(float value) { s_Values.push_back(value); }
    static std::vector<float> TakeValues() { return std::exchange(s_Values, {}); }

    static inline std::vector<float> s_Values;
};
