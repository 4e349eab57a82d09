#pragma once
// Grab passes: a pass that copies what the current camera has rendered so far
// into a temporary render texture and publishes it as a global texture, so
// that later passes can sample the screen behind an object. An unnamed grab
// copies on every use; a named one copies once per name until the render
// loop releases the grab textures.

class RenderTexture;
namespace Shadron
{
class Pass;
}

namespace GrabPass
{
// Runs a grab pass with the given texture name (-1: unnamed).
void Apply(int grabTextureName);
// Gives every grab texture back to the temporary pool and forgets them.
void ReleaseGrabTextures();
// Forgets them without giving anything back (shutdown).
void ResetGrabTextures();
// The texture of the last unnamed grab, and of a name (null when none).
RenderTexture* GetUnnamedTexture();
RenderTexture* GetNamedTexture(int name);
}  // namespace GrabPass
