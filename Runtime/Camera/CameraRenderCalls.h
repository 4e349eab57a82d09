#pragma once
// What the graphics library under the render loops asks of a camera's
// drawing members (Runtime/RenderLoops, TavixRenderLoops), which
// install these at start-up: the reflection probes render through their hidden camera, grab
// passes size their textures by the current camera's HDR state. Every
// executable with the graphics library links the render loops. Main thread
// only.

#include "Foundation/CallTable/CallTable.h"

class Camera;
class Object;

struct CameraRenderCalls
{
    // Camera::StandaloneRender.
    void (*standaloneRender)(Camera& camera, int flags, Object* replacementShader,
                             const char* replacementTag);
    // Camera::RenderToCubemap.
    bool (*renderToCubemap)(Camera& camera, Object* texture, int faceMask);
    // Camera::IsHDREnabled.
    bool (*isHDREnabled)(const Camera& camera);
};

extern constinit CallTable<CameraRenderCalls> g_CameraRenderCalls;
