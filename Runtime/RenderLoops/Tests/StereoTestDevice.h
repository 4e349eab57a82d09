#pragma once
// A headset for the render loop tests that always renders both eyes, each
// over the whole viewport, made the engine's VR device for its lifetime.

#include "Runtime/ObjectModel/Tests/RecordingVRDevice.h"

class StereoDevice : public RecordingVRDevice
{
public:
    StereoDevice() { eyeRects[0] = eyeRects[1] = Rectf(0.0f, 0.0f, 1.0f, 1.0f); }
};
