#pragma once
// The rendering view's touch handling: host pointer events (input-script lines,
// window fingers, the mouse) become the platform's touch events, each with its
// changed touch and every live one, handed to the touch pool. The rendering
// view covers the screen: one view point is one screen pixel. Main thread only.

#include <cstdint>

#include "Runtime/Input/TouchInput.h"

// The rendering view and the touch pool's screen, in pixels; lifts every touch.
void InitViewTouches(int screenWidth, int screenHeight);
// The rendering view and the touch pool's screen follow the main screen's new
// size (resized, or turned), as InitViewTouches sets them; the touches down
// stay, and an unchanged size changes nothing.
void ResizeViewTouches(int screenWidth, int screenHeight);
const TouchView& GetRenderingTouchView();

// A host pointer, named by the host's ID, at a point in view points (top left
// origin), at a time in seconds. A down for a live pointer or beyond twice the
// touch pool's slots, and a move, up or cancel for an unknown one are ignored.
void HandlePointerEvent(TouchPhase phase, int64_t pointerID, float x, float y, double timestamp);
// Lifts nothing but forgets every live pointer: the window lost the pointer
// grab, and the touch pool will find its touches stale.
void ForgetLivePointers();
// The same where the pointer last was.
void HandlePointerEventInPlace(TouchPhase phase, int64_t pointerID, double timestamp);
