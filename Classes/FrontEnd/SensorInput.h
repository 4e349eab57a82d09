#pragma once
// The sensor layer: the accelerometer (fed by the host), the motion feeds,
// location and heading, and the game controllers, each reading remapped to the
// orientation the content is shown in and handed to the touch pool's stores.
// Main thread only, except HandleAccelerometerSample.

#include "Platform/Host/HostGameControllers.h"

// The rendering view's content orientation: 1 portrait, 2 upside down, 3
// landscape left, 4 landscape right.
void SetContentOrientation(int orientation);
int GetContentOrientation();

// x and y as the content shows them; z is kept.
void RemapToContentOrientation(int orientation, float& x, float& y);

// Starts the accelerometer when the player settings give it a frequency above
// 0 (once); stopped at termination.
void StartMotionSensors();
void StopMotionSensors();
bool AreMotionSensorsRunning();
// One accelerometer sample; ignored while the accelerometer is not running.
void HandleAccelerometerSample(float x, float y, float z, double timestamp);
// Per frame before the player loop: rotation rates, gravity, user acceleration
// and attitude (this host has no gyroscope: zero vectors, identity attitude,
// both rotated to the content orientation).
void UpdateMotionSensors();

// Location service answers: statuses 0 stopped, 2 running, 3 failed.
void LocationDidUpdate(double timestamp, float latitude, float longitude, float altitude,
                       float horizontalAccuracy, float verticalAccuracy);
void HeadingDidUpdate(float magneticHeading, float trueHeading, float x, float y, float z,
                      double timestamp);
void LocationDidFail();
int GetLocationStatus();
int GetHeadingStatus();
// The heading in degrees for the content orientation.
float AdjustHeadingForOrientation(float heading, int orientation);

// Opens the game controllers once; UpdateGameControllers then runs from every
// touch-frame advance.
void LoadGameControllerSupport();
void UpdateGameControllers();
// The keys and axes of the controller at position (from 0) in the list.
void ReportGamepad(int position, const HostGamepadState& pad);
