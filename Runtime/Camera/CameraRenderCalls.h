#pragma once
// What the graphics library under the render loops, and the camera itself,
// ask of a camera's drawing members (Runtime/RenderLoops, TavixRenderLoops),
// which install these at start-up: the reflection probes render through their
// hidden camera, grab passes size their textures by the current camera's HDR
// state. The last four entries are filled only while the runtime runs
// (between its initialisation and its clean-up); the camera goes without them
// otherwise. Every executable with the graphics library links the render
// loops. Main thread only.

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/Camera/CameraGfxTypes.h"
#include "Runtime/ObjectTypes/PPtr.h"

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
    // The HDR warnings of a loaded camera.
    void (*checkLoadedHDR)(const Camera& camera);
    // The render side of a destroyed camera's clean-up (its target texture's
    // surfaces, its per-render resources).
    void (*releaseRenderResources)(Camera& camera);
    // Whether the device and the quality level give shadows (with a positive
    // shadow distance when asked); without it no camera culls shadow casters.
    bool (*shadowsAvailable)(bool requireDistance);
    // The GPU texture ID of a lightmap reference; the built-in black
    // texture's for one that does not resolve (without it the lightmap
    // settings record 0).
    TextureID (*lightmapTexture)(const PPtr<Object>& texture);
};

extern constinit CallTable<CameraRenderCalls> g_CameraRenderCalls;
