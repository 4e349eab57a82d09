#pragma once
// Texture uploads of the OpenGL ES device: the format GL is sent, immutable
// storage and the walk over the mip levels of the data.

#include <cstdint>

class GLCalls;
struct GraphicsCaps;

// A block-compressed format that the device cannot sample: decoded on the CPU
// (PVRTC) or zero-filled, and sent as RGBA32. Prints the family's warning.
bool NeedsDecompressionGLES(int format, const GraphicsCaps& caps);
// The format sent to GL for a texture format.
int UploadFormatGLES(int format, const GraphicsCaps& caps);
// The levels immutable storage gets for the requested ones: the levels below
// the format's minimum storage size are left out.
int StorageLevelsGLES(int uploadFormat, int width, int height, int requestedLevels,
                      const GraphicsCaps& caps);

// Uploads the levels of a 2D image into texture (made and given storage
// here); the walk stops at the end of the data. Returns the bytes read.
int64_t UploadTexture2DGLES(GLCalls& gl, uint32_t texture, int format, const uint8_t* data,
                            int64_t dataSize, int width, int height, int mipCount, int colorSpace);
