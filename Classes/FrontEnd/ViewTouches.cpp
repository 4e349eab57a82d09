/*
 * Keeps a list of the pointers that are down and, for each host pointer event it accepts, hands
 * the touch pool the changed touch together with that whole list. A down adds an entry, later
 * events find it by pointer ID, and an up or cancel removes it once it has been sent.
 * InitViewTouches has to run first, as it gives the view and the touch pool their size.
 */
#include "Classes/FrontEnd/ViewTouches.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A second tap counts on when it begins this soon and this near after the last.
constexpr double kMultiTapSeconds = 0.35;
constexpr float kMultiTapPoints = 20.0f;
// Every event carries every live touch: pointers beyond this many (twice the
// touch pool's slots, more than any screen has fingers) are ignored, so that a
// flood of downs costs each event no more than this.
constexpr size_t kMaxLivePointers = 2 * kMaxTouches;

struct LiveTouch
{
    int64_t pointerID;
    PlatformTouch touch;
};

TouchView s_View = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};
std::vector<LiveTouch> s_Live;
uint64_t s_LastTouchID = 0;
PlatformTouch s_LastTap = {};  // the last ended touch, for tap counts

int TapCountFor(Vector2f location, double timestamp)
{
    // Touch IDs start at 1, so 0 means no tap has ended yet. The time runs from the last touch's
    // end to this one's start: an end at 1.0 and a down at 1.3 count as a second tap, a down at
    // 1.4 starts again at 1.
    if (s_LastTap.id == 0 || timestamp - s_LastTap.timestamp > kMultiTapSeconds)
        return 1;
    const Vector2f apart = location - s_LastTap.location;
    if (std::sqrt(apart.x * apart.x + apart.y * apart.y) > kMultiTapPoints)
        return 1;
    return s_LastTap.tapCount + 1;
}

void Send(const PlatformTouch& changed)
{
    std::vector<PlatformTouch> all;
    all.reserve(s_Live.size());
    for (const LiveTouch& live : s_Live)
        all.push_back(live.touch);
    UpdateTouchesFromEvent(&changed, 1, all.data(), all.size());
}

std::vector<LiveTouch>::iterator FindLive(int64_t pointerID)
{
    return std::find_if(s_Live.begin(), s_Live.end(),
                        [&](const LiveTouch& t) { return t.pointerID == pointerID; });
}
}  // namespace

void InitViewTouches(int screenWidth, int screenHeight)
{
    s_View.size = Vector2f(float(screenWidth), float(screenHeight));
    s_Live.clear();
    s_LastTap = {};
    SetTouchScreenSize(screenWidth, screenHeight);
    SetTouchRenderingView(&s_View);
}

void ResizeViewTouches(int screenWidth, int screenHeight)
{
    const Vector2f size{float(screenWidth), float(screenHeight)};
    if (size == s_View.size)
        return;
    s_View.size = size;
    SetTouchScreenSize(screenWidth, screenHeight);
}

const TouchView& GetRenderingTouchView()
{
    return s_View;
}

void ForgetLivePointers()
{
    s_Live.clear();
}

void HandlePointerEventInPlace(TouchPhase phase, int64_t pointerID, double timestamp)
{
    auto live = FindLive(pointerID);
    if (live != s_Live.end())
        HandlePointerEvent(phase, pointerID, live->touch.location.x, live->touch.location.y,
                           timestamp);
}

void HandlePointerEvent(TouchPhase phase, int64_t pointerID, float x, float y, double timestamp)
{
    auto live = FindLive(pointerID);
    const Vector2f location(x, y);
    if (phase == kTouchBegan)
    {
        if (live != s_Live.end() || s_Live.size() >= kMaxLivePointers)
            return;
        PlatformTouch touch = {++s_LastTouchID, &s_View,   location,
                               location,        timestamp, TapCountFor(location, timestamp),
                               kTouchBegan};
        // Only the touch that changed may carry a new phase in an event; the others still hold the
        // phase of their own last event.
        for (LiveTouch& other : s_Live)
            other.touch.phase = kTouchStationary;
        s_Live.push_back({pointerID, touch});
        Send(touch);
        return;
    }
    if (live == s_Live.end())
        return;
    for (LiveTouch& other : s_Live)
        other.touch.phase = kTouchStationary;
    PlatformTouch& touch = live->touch;
    touch.previousLocation = touch.location;
    touch.location = location;
    touch.timestamp = timestamp;
    touch.phase = phase;
    // Sent before the erase, so the ending touch is still among the live ones in its last event.
    Send(touch);
    if (phase == kTouchEnded || phase == kTouchCanceled)
    {
        // Copied before the erase because touch refers into the list. A cancelled touch isn't
        // kept, so it can't begin a multiple tap.
        if (phase == kTouchEnded)
            s_LastTap = touch;
        s_Live.erase(live);
    }
}
