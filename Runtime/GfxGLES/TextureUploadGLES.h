#pragma once
// Texture uploads of the OpenGL ES device: the format GL is sent, immutable
// storage and the walk over the mip levels of the data.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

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

// What a texture upload reads: the levels of one image (2D or 3D) or of six
// cube faces, each face at faceStride bytes from the last (0: right after it).
struct TextureUploadGLES
{
    int dimension = 2;  // 2, 3 or 4 (cube)
    int format = 0;
    const uint8_t* data = nullptr;
    int64_t dataSize = 0;
    int64_t faceStride = 0;
    int width = 0, height = 0, depth = 1;
    int mipCount = 1;
    int colorSpace = 0;

    static TextureUploadGLES Make(int dimension, int format, const uint8_t* data, int64_t dataSize,
                                  int width, int height, int depth, int mipCount, int colorSpace)
    {
        TextureUploadGLES upload;
        upload.dimension = dimension;
        upload.format = format;
        upload.data = data;
        upload.dataSize = dataSize;
        upload.width = width;
        upload.height = height;
        upload.depth = depth;
        upload.mipCount = mipCount < 1 ? 1 : mipCount;
        upload.colorSpace = colorSpace;
        return upload;
    }
};

// Gives texture its storage and uploads the levels; every walk stops at the
// end of the data. Returns the bytes read.
int64_t UploadTextureGLES(GLCalls& gl, uint32_t texture, const TextureUploadGLES& upload);

// Replaces a region of one level of a 2D texture; false when the data is
// shorter than the region or the region is empty.
bool UploadTextureRegionGLES(GLCalls& gl, uint32_t texture, int format, const uint8_t* data,
                             int64_t dataSize, int level, const RectInt& region, int colorSpace);

// Uploads the levels of a 2D image into texture (made and given storage
// here); the walk stops at the end of the data. Returns the bytes read.
int64_t UploadTexture2DGLES(GLCalls& gl, uint32_t texture, int format, const uint8_t* data,
                            int64_t dataSize, int width, int height, int mipCount, int colorSpace);
