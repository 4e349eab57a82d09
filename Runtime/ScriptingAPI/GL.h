#pragma once
// The internal calls of TavixEngine.GL that save and restore the device's
// matrices on the immediate-mode matrix stacks.

namespace TavixEngine
{
namespace GLInternalCalls
{
// The device's view, world and projection matrices, in that order, each onto
// its stack.
void PushMatrix();
// Pops the world, view and projection stacks, then sets the device's view,
// world and projection matrices from their tops.
void PopMatrix();
}  // namespace GLInternalCalls
}  // namespace TavixEngine
