#pragma once
// The VR module: chooses the device type from the player settings, makes the
// null device before the graphics device, replaces it when a change was
// requested (in the player loop's VR hook, never while paused), and warns a
// project without VR support that asks for it.

class IVRDevice;

// "runUnitTests": none; else "oculus" with VR support, "stereo" with the
// stereoscopic setting and the stereo preference on (default on), or none.
int ChooseVRDeviceType();
// Requests a device of the type for a following frame, unless the type is
// out of range or current and not forced; answers the current type.
int SetLoadedVRDevice(int type, bool forced);
void SetVREnabled(IVRDevice* device, bool enabled);

// Whether a device change waits for the player loop, and of which type.
bool IsVRDeviceChangePending();
int GetRequestedVRDeviceType();
