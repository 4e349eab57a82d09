/*
 * Holds the process-wide capability record and answers questions from it. The constructor sets
 * starting values, a device overwrites them, and InitMemoryDependentCaps derives the deferred-path
 * flags from the result, so it has to run after the device. CheckGraphicsRequirements compares the
 * recorded GL version with the minimum for the current renderer and context level, and returns
 * text only when it falls short.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostMemory.h"
#include "Runtime/GfxDevice/GfxDevice.h"

GraphicsCaps gGraphicsCaps;
GraphicsCapsGLES* gActiveGLESCaps = nullptr;

namespace
{
enum
{
    kRTFormatDepth = 1,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kLastDefaultTextureFormat = 15,
};
}  // namespace

GraphicsCaps::GraphicsCaps()
{
    // The format arrays have no initialisers in the class, so each entry is set here: texture
    // formats 0 to 15 start as supported, 16 to 59 do not.
    for (int i = 0; i < kTexFormatCount; ++i)
        supportsTextureFormat[i] = i <= kLastDefaultTextureFormat;
    for (int i = 0; i < kRTFormatCount; ++i)
    {
        supportsRenderTextureFormat[i] = i == kRTFormatDefault || i == kRTFormatDefaultHDR;
        supportsRandomWriteFormat[i] = false;
    }
}

void GraphicsCaps::InitMemoryDependentCaps()
{
    InitMemoryDependentCaps(GetPhysicalMemoryMB());
}

void GraphicsCaps::InitMemoryDependentCaps(int physicalMemoryMB)
{
    // An unknown size passes just as 450 does; 449 fails.
    bool enoughMemory = physicalMemoryMB >= 450 || physicalMemoryMB == 0;
    supportsLegacyDeferredPath = shaderLevel >= 30 && supportsRenderToTexture &&
                                 supportsRenderTextureFormat[kRTFormatDepth] &&
                                 supportsDepthStencilRenderTextures && supportsTwoSidedStencil &&
                                 enoughMemory;
    supportsDeferredShadingPath = false;
}

EngineString CheckGraphicsRequirements()
{
    const GraphicsCaps& caps = gGraphicsCaps;
    // With no device the renderer counts as none and, like any renderer outside OpenGL, gets the
    // empty answer.
    int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : int(kGfxRendererNone);
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x &&
        renderer != kGfxRendererOpenGLCore)
        return EngineString();

    int major = caps.gles.glMajorVersion;
    int minor = caps.gles.glMinorVersion;
    // Puts both parts in one number that can be compared: 3.1 gives 31, so the test against 30
    // accepts it and turns away 3.0.
    int version = major * 10 + minor;
    const char* name = caps.deviceName.c_str();
    if (renderer == kGfxRendererOpenGLCore)
    {
        if (version > 31)
            return EngineString();
        return FormatString(
            "OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
            name, major, minor);
    }

    switch (caps.gles.contextLevel)
    {
        case 3:
        case 4:
        case 5:
            if (version > 30)
                return EngineString();
            return FormatString("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers "
                                "only supports OpenGL %i.%i",
                                name, major, minor);
        case 1:
            if (version > 19)
                return EngineString();
            return FormatString("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers "
                                "only supports OpenGL %i.%i",
                                name, major, minor);
        case 2:
            // At 0.0 there is no version worth printing, so this message names only the GPU.
            if (version == 0)
                return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", name);
            if (version > 29)
                return EngineString();
            return FormatString("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers "
                                "only supports OpenGL %i.%i",
                                name, major, minor);
        default:
            return EngineString();
    }
}

float GraphicsMemoryForPhysicalMemory(int physicalMemoryMB)
{
    if (physicalMemoryMB <= 2)
        return 0.0f;
    int power = 1;
    while (power < physicalMemoryMB)
        power <<= 1;
    // Whole-number division, done before the conversion: 3000 MB rounds up to 4096 and gives 1024,
    // while 2048 stays and gives 512.
    return float(power / 4);
}

bool IsTextureDimensionSupported(int dimension)
{
    return dimension != kTexDim3D || GetGraphicsCaps().supports3DTextures;
}
