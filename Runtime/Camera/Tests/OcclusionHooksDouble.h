#pragma once
// Occlusion data for the renderer scene's hooks in tests: a number of objects
// that name no renderer (binding each adds an empty static node) and a number
// of gates. Installed for the double's life; the scene is unbound afterwards.

#include "Runtime/Camera/RendererScene.h"

struct OcclusionHooksDouble
{
    static inline const int data = 0;
    static inline int query = 0;
    static inline int objects = 0;
    static inline int gates = 0;
    RendererSceneOcclusionHooks hooks{};

    OcclusionHooksDouble(int objectCount, int gateCount)
    {
        objects = objectCount;
        gates = gateCount;
        hooks.getOcclusionData = [] { return static_cast<const void*>(&data); };
        hooks.getObjectCount = [](const void*) { return objects; };
        hooks.getRendererIndex = [](const void*, int) { return 0; };
        hooks.getRendererInstanceID = [](int) { return 0; };
        hooks.getRendererCount = [] { return objects; };
        hooks.findRenderer = [](int, SceneHandle&) -> BaseRenderer* { return nullptr; };
        hooks.createQuery = [](const void*) -> void* { return &query; };
        hooks.destroyQuery = [](void*) {};
        hooks.getGateCount = [](const void*) { return gates; };
        GetRendererScene().SetOcclusionHooks(&hooks);
    }
    ~OcclusionHooksDouble()
    {
        RendererScene& scene = GetRendererScene();
        scene.InvalidateOcclusion();
        scene.SetOcclusionHooks(nullptr);
        scene.RebuildOcclusionIfNeeded();
    }
};
