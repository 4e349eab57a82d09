/*
 * Keeps the state of one camera's render: Prepare copies the camera's view and empties the node
 * lists, to which PushBackRenderNode appends.
 */
#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Camera/Camera.h"

RenderNodeData& PushBackRenderNode(RenderNodeList& list)
{
    // Doubles the capacity (0, 1, 2, 4, 8) so that few appends reallocate. Growing may move the
    // entries, so a reference returned earlier must not be used after another append.
    if (list.size() == list.capacity())
        list.reserve(list.capacity() == 0 ? 1 : list.capacity() * 2);
    list.resize_uninitialized(list.size() + 1);
    RenderNodeData& node = list.back();
    node = RenderNodeData{};
    return node;
}

RenderLoop::RenderLoop(Camera& owner) : camera(&owner), self(this)
{
    viewMatrix.SetIdentity();
}

void RenderLoop::Prepare(bool caller, bool replacement)
{
    viewMatrix = camera->GetWorldToCameraMatrix();
    cameraPosition = camera->GetPosition();
    renderRect = camera->GetRenderRectangle();
    orthographic = camera->GetOrthographic();
    const int mode = camera->GetTransparencySortMode();
    sortByViewDepth =
        mode == kTransparencySortOrthographic || (mode == kTransparencySortDefault && orthographic);
    callerFlag = caller;
    hasReplacement = replacement;
    opaque.clear();
    transparent.clear();
    // Only forgets the pointers; giving the textures back to the pool is the work of
    // ReleaseTempTextures.
    for (Object*& texture : tempTextures)
        texture = nullptr;
}

void RenderLoop::SetTempTexture(int index, Object* texture)
{
    if (index >= 0 && index < kRenderLoopTempTextureCount)
        tempTextures[index] = texture;
}

Object* RenderLoop::GetTempTexture(int index) const
{
    return index >= 0 && index < kRenderLoopTempTextureCount ? tempTextures[index] : nullptr;
}
