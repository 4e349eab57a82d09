#pragma once
// One renderer as the renderer scene culls it (Runtime/Camera/RendererScene.h);
// modules that add renderers to a camera's culling lists fill it.

#include <cstdint>

class BaseRenderer;

struct SceneNode
{
    BaseRenderer* renderer;  // null for an empty slot
    int layer;
    int occlusionIndex;  // -1 when none
    // The LOD membership: bits 0-15 the LOD data set, 16-31 the group in it,
    // 32-63 the level mask (bit i: level i; 0: in no LOD group).
    uint64_t cullingMask;
    uint8_t cullingFlags;
    bool boundsDirty;
    bool pendingRemoval;  // removed while the scene was locked: never visible
};
