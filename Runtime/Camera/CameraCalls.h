#pragma once
// What the camera asks of the libraries above it, each table filled in by
// one of them at start-up and emptied at shut-down. Every entry may be empty:
// the camera then goes without (no target texture size, no stereo screen, no
// keywords, a light list for every node, no script event). Main thread only.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"

class BaseRenderer;
class Camera;
class Object;

// Installed by the graphics library (TavixGraphics).
struct CameraGraphicsCalls
{
    // The size of a render texture; false for an object that is not one.
    bool (*renderTextureSize)(Object& texture, int& width, int& height);
    // The device's active render texture (null: the back buffer).
    Object* (*activeRenderTexture)();
    // Whether the screen is in stereo mode.
    bool (*isScreenStereo)();
};

// Installed by the shader library (TavixShaders).
struct CameraShaderCalls
{
    // The index of a keyword name, registered when new.
    int32_t (*createShaderKeyword)(const char* name);
    // On the deferred paths (2 and 3), whether a renderer still needs a light
    // list: a material above queue 2500 or a shader without the path's
    // deferred pass.
    bool (*nodeNeedsLightList)(const BaseRenderer& renderer, int renderingPath);
};

// Installed by script hosting (TavixScripting).
struct CameraScriptingCalls
{
    // The script side of a camera event: the managed Camera class's static
    // method of that name, called with the camera.
    void (*fireScriptEvent)(Camera& camera, const char* scriptEvent);
};

extern constinit CallTable<CameraGraphicsCalls> g_CameraGraphicsCalls;
extern constinit CallTable<CameraShaderCalls> g_CameraShaderCalls;
extern constinit CallTable<CameraScriptingCalls> g_CameraScriptingCalls;
