#pragma once
// What a render outside the frame's camera loop changes on the device and in
// the render registry, saved before it and put back after it.

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct ShaderGlobalState;

struct SavedRenderState
{
    // The viewport, the active render texture, the current camera and the
    // device's world, view and projection matrices.
    void Save();
    // The saved camera current again (its rendering state applied while it
    // still exists), then the saved target, viewport and matrices.
    void Restore(ShaderGlobalState& globalState);

    RectInt viewport{};
    int renderTextureID = 0;
    int cameraID = 0;
    Matrix4x4f worldMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;
};
