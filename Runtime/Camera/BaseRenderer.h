#pragma once
// What the renderer scene needs of a renderer: its world bounds and layer, the
// visibility calls, and being told its scene handle.

struct AABB;

class BaseRenderer
{
public:
    virtual ~BaseRenderer() = default;
    virtual void GetWorldAABB(AABB& result) = 0;
    virtual int GetLayer() const = 0;
    virtual void RendererBecameVisible() = 0;
    virtual void RendererBecameInvisible() = 0;
    // The node of the renderer moved, or the renderer entered the scene.
    virtual void SetSceneHandle(int handle) = 0;
};
