#pragma once
// The touch pool: the engine's store of touches. The rendering view hands it
// every touch event on the main thread; once per frame, before the player loop
// runs, AdvanceTouchFrame makes touches without events stationary, shows
// finished ones once more, copies the pool into the snapshot that scripts read
// until the next frame, emulates the mouse from the touches and polls the game
// controllers. The module also keeps the acceleration events and the latest
// samples of the motion and location sensors.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Math/Vector2.h"

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// What scripts receive as a Touch, copied as one block.
struct TouchInfo
{
    int32_t fingerId;        // the pool slot
    Vector2f position;       // screen pixels, origin at the bottom left
    Vector2f rawPosition;    // view points, origin at the top left
    Vector2f deltaPosition;  // screen pixels since the previous frame
    float deltaTime;         // seconds between the touch's events this frame
    int32_t tapCount;
    int32_t phase;  // TouchPhase
};
static_assert(sizeof(TouchInfo) == 40, "scripts copy a touch as 40 bytes");

// A view that touches land on: its frame in the window, in points.
struct TouchView
{
    Vector2f origin;
    Vector2f size;
};

// One touch of the platform as an event reports it. id names the touch for its
// whole life and is never 0 nor reused; locations are in window points.
struct PlatformTouch
{
    uint64_t id;
    const TouchView* view;
    Vector2f location;
    Vector2f previousLocation;
    double timestamp;  // seconds
    int32_t tapCount;
    int32_t phase;  // TouchPhase
};

enum
{
    kMaxTouches = 128,
    kMaxAccelerationEventsPerFrame = 120,
};

// The rendering view and the screen size in pixels that view points map onto.
void SetTouchRenderingView(const TouchView* view);
void SetTouchScreenSize(int width, int height);

// Records the changed touches of one event; all holds every touch the event
// knows of (a pooled touch missing from it is stale).
void UpdateTouchesFromEvent(const PlatformTouch* changed, size_t changedCount,
                            const PlatformTouch* all, size_t allCount);
// Screen pixels (origin bottom left) of a point in the view.
Vector2f ConvertViewPointToScreen(const TouchView& view, Vector2f point);
// The mouse wheel turned over a point in the view by delta (lines; y down):
// a scroll-wheel event for the GUI at that point in screen pixels (origin top
// left).
void QueueScrollWheelEvent(const TouchView& view, Vector2f point, Vector2f delta);

// Once per frame before the player loop: the frame advance, the snapshot, the
// mouse emulation, then the game controllers.
void AdvanceTouchFrame();
// Frame counter to 1, pool and acceleration events cleared.
void ResetTouches();
void ClearTouchPool();
void ShutdownTouchInput();

// Touches of the frame just closed, in slot order.
int GetActiveTouchCount();
bool GetActiveTouch(int index, TouchInfo& touch);
// Snapshot touches that have not ended, whatever their frame.
int GetLiveTouchCount();
bool IsMousePresent();

// Mode 0: the view's touches are ignored; mode 1: they are located in the
// rendering view; any other mode: neither.
void SetViewTouchProcessing(const TouchView* view, int mode);
void ClearViewTouchProcessing(const TouchView* view);

// Sensors. The acceleration events are kept for one frame, at most 120; any
// thread may add one.
struct AccelerationEvent
{
    float x, y, z;
    float deltaTime;
};
void AddAccelerationEvent(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
std::vector<AccelerationEvent> GetAccelerationEvents();
void GetLastAcceleration(float& x, float& y, float& z);

struct SensorSamples
{
    float gyroRotationRate[3];
    float motionRotationRate[3];
    float gravity[3];
    float userAcceleration[3];
    float attitude[4];  // x, y, z, w
    double locationTimestamp;
    float latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy;
    float magneticHeading, trueHeading;
    float headingRaw[3];
    double headingTimestamp;
};
void SetGyroRotationRate(float x, float y, float z);
void SetMotionRotationRate(float x, float y, float z);
void SetGravity(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
void SetLocationData(double timestamp, float latitude, float longitude, float altitude,
                     float horizontalAccuracy, float verticalAccuracy);
void SetHeadingData(float magneticHeading, float trueHeading, float x, float y, float z,
                    double timestamp);
const SensorSamples& GetSensorSamples();

// Game controllers, through the input manager.
void SetJoystickAxis(int joystick, int axis, float value);
void SetJoystickKey(int keyCode, bool down);

// What the front end (TavixFrontEnd) does for the touch input.
struct InputFrontEndCalls
{
    // The controller poll, run at the end of each frame advance.
    void (*updateGameControllers)();
};
extern constinit CallTable<InputFrontEndCalls> g_InputFrontEndCalls;
