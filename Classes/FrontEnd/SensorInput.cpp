#include "Classes/FrontEnd/SensorInput.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Classes/EntryPoints/EngineUtilities.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"

namespace
{
int s_Orientation = 1;
bool s_MotionManager = false;
bool s_Accelerometer = false;
int s_LocationStatus = 0;
int s_HeadingStatus = 0;
bool s_ControllersLoaded = false;
bool s_ControllersAvailable = false;
bool s_PauseFlags[4] = {false, false, false, false};

// The poll does nothing until the controllers are loaded.
[[maybe_unused]] const bool s_InputFrontEndCallsInstalled =
    (g_InputFrontEndCalls.Install("TavixFrontEnd", {&UpdateGameControllers}), true);

struct Quaternion
{
    float x, y, z, w;
};

// The attitude rotation of each content orientation; w = 1: none.
Quaternion OrientationRotation(int orientation)
{
    switch (orientation)
    {
        case 2:
            return {0.0f, 0.0f, 1.0f, 0.0f};
        case 3:
            return {0.0f, 0.0f, 0.70710677f, -0.70710677f};
        case 4:
            return {0.0f, 0.0f, -0.70710677f, -0.70710677f};
        default:
            return {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

void Remapped(void (*store)(float, float, float), float x, float y, float z)
{
    RemapToContentOrientation(s_Orientation, x, y);
    store(x, y, z);
}

void ReportKey(int joystick, int button, bool down)
{
    char name[48];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    SetJoystickKey(StringToKey(name), down);
    std::snprintf(name, sizeof(name), "joystick button %d", button);
    SetJoystickKey(StringToKey(name), down);
}

// A button as a key and as the axis of the same number.
void ReportButton(int joystick, int button, bool down)
{
    ReportKey(joystick, button, down);
    SetJoystickAxis(joystick, button, down ? 1.0f : 0.0f);
}
}  // namespace

void SetContentOrientation(int orientation)
{
    s_Orientation = orientation;
}

int GetContentOrientation()
{
    return s_Orientation;
}

void RemapToContentOrientation(int orientation, float& x, float& y)
{
    const float inX = x;
    const float inY = y;
    switch (orientation)
    {
        case 2:
            x = -inX;
            y = -inY;
            break;
        case 3:
            x = -inY;
            y = inX;
            break;
        case 4:
            x = inY;
            y = -inX;
            break;
        default:
            break;
    }
}

void StartMotionSensors()
{
    const bool created = !s_MotionManager;
    s_MotionManager = true;
    if (created && GetAccelerometerFrequency() > 0)
        s_Accelerometer = true;
}

void StopMotionSensors()
{
    s_Accelerometer = false;
    s_MotionManager = false;
}

bool AreMotionSensorsRunning()
{
    return s_Accelerometer;
}

void HandleAccelerometerSample(float x, float y, float z, double timestamp)
{
    if (!s_Accelerometer)
        return;
    RemapToContentOrientation(s_Orientation, x, y);
    AddAccelerationEvent(x, y, z, timestamp);
}

void UpdateMotionSensors()
{
    Remapped(&SetGyroRotationRate, 0.0f, 0.0f, 0.0f);
    Remapped(&SetMotionRotationRate, 0.0f, 0.0f, 0.0f);
    Remapped(&SetUserAcceleration, 0.0f, 0.0f, 0.0f);
    Remapped(&SetGravity, 0.0f, 0.0f, 0.0f);
    // The identity attitude turned to the content orientation is the turn itself.
    const Quaternion q = OrientationRotation(s_Orientation);
    SetAttitude(q.x, q.y, q.z, q.w);
}

void LocationDidUpdate(double timestamp, float latitude, float longitude, float altitude,
                       float horizontalAccuracy, float verticalAccuracy)
{
    s_LocationStatus = 2;
    SetLocationData(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
}

void HeadingDidUpdate(float magneticHeading, float trueHeading, float x, float y, float z,
                      double timestamp)
{
    s_HeadingStatus = 2;
    RemapToContentOrientation(s_Orientation, x, y);
    SetHeadingData(AdjustHeadingForOrientation(magneticHeading, s_Orientation),
                   AdjustHeadingForOrientation(trueHeading, s_Orientation), x, y, z, timestamp);
}

void LocationDidFail()
{
    s_LocationStatus = 3;
    s_HeadingStatus = 3;
}

int GetLocationStatus()
{
    return s_LocationStatus;
}

int GetHeadingStatus()
{
    return s_HeadingStatus;
}

float AdjustHeadingForOrientation(float heading, int orientation)
{
    const float offsets[] = {0.0f, 0.0f, -180.0f, -270.0f, -90.0f};
    const float offset = orientation >= 2 && orientation <= 4 ? offsets[orientation] : 0.0f;
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

void LoadGameControllerSupport()
{
    if (s_ControllersLoaded)
        return;
    s_ControllersLoaded = true;
    s_ControllersAvailable = HostOpenGameControllers();
}

void UpdateGameControllers()
{
    if (!s_ControllersAvailable)
        return;
    static std::vector<HostGamepadState> s_Pads;
    HostPollGameControllers(s_Pads);
    for (size_t i = 0; i < s_Pads.size(); ++i)
        ReportGamepad(int(i), s_Pads[i]);
}

void ReportGamepad(int position, const HostGamepadState& pad)
{
    const int joystick = position + 1;
    if (position < 4 && pad.pausePresses % 2 != 0)
        s_PauseFlags[position] = !s_PauseFlags[position];
    SetJoystickAxis(joystick, 0, pad.leftX);
    SetJoystickAxis(joystick, 1, -pad.leftY);
    SetJoystickAxis(joystick, 2, pad.rightX);
    SetJoystickAxis(joystick, 3, -pad.rightY);
    const std::pair<int, bool> buttons[] = {{4, pad.dpadUp},
                                            {5, pad.dpadRight},
                                            {6, pad.dpadDown},
                                            {7, pad.dpadLeft},
                                            {14, pad.a},
                                            {13, pad.b},
                                            {12, pad.y},
                                            {15, pad.x},
                                            {8, pad.leftShoulder},
                                            {9, pad.rightShoulder},
                                            {10, pad.leftTrigger != 0.0f},
                                            {11, pad.rightTrigger != 0.0f}};
    for (const auto& [button, down] : buttons)
        ReportButton(joystick, button, down);
    bool paused = false;
    if (position < 4)
    {
        paused = s_PauseFlags[position];
        s_PauseFlags[position] = false;
    }
    ReportKey(joystick, 0, paused);
}
