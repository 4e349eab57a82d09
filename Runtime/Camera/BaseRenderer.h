#pragma once
// What the renderer scene and culling need of a renderer: its world bounds and
// layer, the visibility calls, being told its scene handle, and the transform
// info that culling copies into each visible node.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class GameObject;

// World matrix, world bounds, local bounds and transform-type bits, copied
// as one block.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    uint32_t transformType;
};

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
    // Recomputes the transform info; leaves the dirty flags to its callers.
    virtual void UpdateTransformInfo() {}
    // The game object that receives "OnWillRenderObject"; null for renderers
    // without one.
    virtual GameObject* GetOwnerGameObject() const { return nullptr; }

    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    // The owner's transform or geometry changed.
    void SetTransformDirty() { m_TransformDirty = m_BoundsDirty = true; }
    // Brings the transform info up to date when either flag is set.
    void RefreshTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = m_BoundsDirty = false;
        }
    }

protected:
    TransformInfo m_TransformInfo{};
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
};
