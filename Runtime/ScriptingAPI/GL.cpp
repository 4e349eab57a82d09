/*
 * Saves the device's view, world and projection matrices on three separate stacks and loads them
 * from there. Pushes and pops must be paired, since each call moves all three stacks by one entry.
 */
#include "Runtime/ScriptingAPI/GL.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MatrixStack.h"

namespace TavixEngine
{
namespace GLInternalCalls
{
void PushMatrix()
{
    GfxDevice& device = GetGfxDevice();
    GetViewMatrixStack().Push(device.GetViewMatrix());
    GetWorldMatrixStack().Push(device.GetWorldMatrix());
    GetProjectionMatrixStack().Push(device.GetProjectionMatrix());
}

void PopMatrix()
{
    // All three pops come before the reads, so the device is given the entries that lie beneath
    // the removed ones.
    GetWorldMatrixStack().Pop();
    GetViewMatrixStack().Pop();
    GetProjectionMatrixStack().Pop();
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(GetViewMatrixStack().GetTop());
    device.SetWorldMatrix(GetWorldMatrixStack().GetTop());
    device.SetProjectionMatrix(GetProjectionMatrixStack().GetTop());
}
}  // namespace GLInternalCalls
}  // namespace TavixEngine
