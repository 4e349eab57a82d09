#pragma once
// The textures realtime GI makes for itself, and the capture of the scene's
// ambient environment into the float buffer the GI kit lights its systems
// with: 6 faces (+X, -X, +Y, -Y, +Z, -Z) × resolution² texels, row after row,
// each texel linear red, green, blue and a fourth value.

#include <cstdint>

class Cubemap;
class ImageReference;
class Texture2D;

// A hidden Texture2D of its own zeroed pixels (no mips, one image), uploaded once.
Texture2D* CreateGITexture2D(int width, int height, int format, int usageMode, const char* name);
// A hidden size × size cube map of zeroed faces, with mips when mips is 1,
// bilinear-trilinear filtering (mode 2), uploaded once.
Cubemap* CreateGICubemap(int size, int format, int usageMode, int mips);

// One face of an image of format 5 (bytes A, R, G, B) or 6 (floats A, R, G,
// B) into the buffer: colours made linear and scaled by the linear intensity;
// the fourth value 1. Other formats write nothing.
void WriteEnvironmentFace(float* buffer, float intensity, const ImageReference& image, int face);

// Fills the buffer from the render settings: the sky colour (flat), the
// sky, equator and ground colours on their faces (gradient), or in the skybox
// mode with a material the sky drawn face by face into a temporary target and
// read back; false when that cannot be drawn (no device, no render textures).
bool CaptureGIEnvironment(int resolution, float* buffer);
