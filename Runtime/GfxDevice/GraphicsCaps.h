#pragma once
// GraphicsCaps: the one process-wide record of what the graphics device can do.
// It holds defaults before any device exists; the device that is created fills
// it while it initialises, and it is read-only after that.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

enum
{
    kTexFormatCount = 60,
    kRTFormatCount = 22,
    kMaxShaderTags = 10,
};

// The OpenGL ES part; the Metal device leaves it at its defaults.
struct GraphicsCapsGLES
{
    int contextLevel = 0;  // GLContextLevel
    int maxVertexAttribs = 0;
    int maxSamples = 0;
    int maxVertexTextureUnits = 0;
    int maxUniformBufferBindings = 0;
    int maxTransformFeedbackBuffers = 0;
    int maxStorageBufferBindings = 0;
    int maxAtomicCounterBufferBindings = 0;
    int maxUniformBlockSize = 0;
    int maxVertexUniformComponents = 0;
    int glslVersion = 0;
    const char* shaderTags[kMaxShaderTags] = {};
    int shaderTagCount = 0;
    int backBufferFormat = 0;
    uint32_t halfFloatType = 0;
    uint32_t srgbAlphaFormat = 0;
    uint32_t srgbFormat = 0;
    uint32_t etcFormat = 0;

    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isAMD = false;
    bool isVivante = false;
    bool usesPowerVRPaths = false;
    bool adrenoCopy = false;
    bool powerVROrMali = false;
    bool supportsSRGB = false;
    bool supportsNVSRGBFormats = false;
    bool supportsPVRTCSRGB = false;
    bool supportsProgramBinary = false;
    bool supportsUniformBuffers = false;
    bool usesUniformBuffersForSkinning = false;
    bool supportsKHRDebug = false;
    bool debugOutputEnabled = false;
    bool supportsDebugLabel = false;
    bool supportsBlitFramebuffer = false;
    bool supportsScaledMultisampleBlit = false;
    bool supportsInvalidateFramebuffer = false;
    bool supportsDrawBuffers = false;
    bool supportsDepth24 = false;
    bool supportsTextureStorage = false;
    bool setsTextureBaseLevel = false;
    bool supportsSeamlessCubemaps = false;
    bool textureStorageForFormats = false;
    bool supportsMultisampledTextures = false;
    bool supportsES3TextureFormats = false;
    bool supportsSamplerObjects = false;
    bool supportsMapBufferRange = false;
    // The driver may free a fence that a wait has just found signalled while
    // its own thread is still signalling it (llvmpipe): frames are bounded by
    // finishing them instead of by fences.
    bool fenceWaitRacesWithSignal = false;
    bool supportsQueryBuffer = false;
    bool supportsCopyBuffer = false;
    bool supportsIndirectParameters = false;
    bool usesVertexArrayObjects = false;
    bool supportsDrawIndirect = false;
    bool supportsBaseVertex = false;
    bool supportsHalfFloatFiltering = false;
    bool supportsPolygonMode = false;
    bool separateReadDrawFramebuffers = false;
    bool supportsAlphaTestQCOM = false;
    bool supportsDepthNonlinear = false;
    bool supportsAppleMultisample = false;
    bool supportsMultisampledRenderToTextureExt = false;
    bool supportsCoverageSample = false;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;

    int glMajorVersion = 0;
    int glMinorVersion = 0;
};

struct GraphicsCaps
{
    GraphicsCaps();

    // Sets the capabilities that depend on the machine's memory; run once,
    // after the device filled the record. physicalMemoryMB 0: unknown.
    void InitMemoryDependentCaps();
    void InitMemoryDependentCaps(int physicalMemoryMB);

    EngineString deviceName;
    EngineString deviceVendor;
    EngineString apiVersionText;
    EngineString deviceVersion;
    EngineString driverText;
    uint32_t vendorID = 0;
    uint32_t deviceID = 0;

    int shaderLevel = 20;                // 20, 30, 40 or 50
    uint32_t defaultVertexChannels = 4;  // channels a device supplies defaults for
    float graphicsMemoryMB = 16.0f;
    int maxVertexLights = 8;
    int maxAnisotropy = 1;
    int maxTextureUnits = 8;
    int maxTextureImageUnits = 1;
    int maxTextureSize = 256;
    int maxCubemapSize = 64;
    int maxRenderTargetSize = 128;
    int maxColorAttachments = 1;

    bool supportsMixedBitDepthMRTs = false;
    bool supportsAnisotropicFiltering = false;
    bool supportsMaxMipLevel = false;
    bool supportsMultisampling = false;
    bool supportsMultisampledRenderToTexture = false;
    bool supportsBlendMinMax = false;
    bool supportsAdvancedBlend = false;
    bool supportsAdvancedBlendCoherent = false;
    bool supportsDXTCompression = false;
    bool supportsTextureFormat[kTexFormatCount];
    bool supportsRenderTextureFormat[kRTFormatCount];
    bool supportsRandomWriteFormat[kRTFormatCount];
    bool isESFamily = false;
    bool supports3DTextures = false;
    int npotTextureSupport = 0;  // 0 none, 1 restricted, 2 full
    int npotRenderTextureSupport = 0;
    bool supportsSRGBWrite = false;
    bool supportsComputeShaders = false;
    bool supportsInstancing = false;
    bool clearsThroughDevice = true;
    bool supportsRenderToTexture = false;
    bool supportsRenderToCubemap = false;
    bool supportsRenderTo3DTexture = false;
    bool supportsStencilBits = false;
    bool supportsShadowMaps = true;
    bool supportsDepthStencilRenderTextures = false;
    bool supportsDepthTextures = false;
    bool supportsStencil = false;
    bool supportsShadowSamplers = false;
    bool isDesktopClass = true;
    bool isPowerVRGPU = false;
    bool supportsTwoSidedStencil = false;
    bool isDesktopClassRenderLoops = true;
    bool supportsTransformFeedback = false;
    bool supportsHalfFloatVertices = false;
    bool immediateUsesDynamicVBO = false;
    bool supportsLegacyDeferredPath = false;
    bool supportsDeferredShadingPath = false;
    bool isESLevel1 = false;

    // Read by the other subsystems (colour space, shaders, textures, cameras,
    // shadows, meshes); the devices set them while they initialise.
    bool usesLinearRendering = false;   // Metal 1, OpenGL ES 0
    bool hasFixedFunction = true;       // else vertex-lit passes make their subshader unsupported
    int renderTextureSupportCount = 0;  // also what scripts read as image-effect support
    bool supportsGrabPass = true;
    bool supportsNativeShadowMaps = false;
    bool supportsCascadedShadows = false;
    bool alwaysFilterShadows = false;
    bool neverFilterShadows = false;
    bool excludesSoftShadowFilter = false;  // the lowest OpenGL ES level
    bool supportsScreenSpaceShadows = false;
    bool hasBlendSrcDstColor = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSubtract = false;
    bool hasBlendLogicOps = false;
    bool supportsMultisampleAutoResolve = false;
    bool supportsRenderTextureMipmaps = false;
    uint32_t renderTextureSampleCounts[kRTFormatCount] = {};  // bit n: n samples
    uint32_t renderTextureSampleCountsSRGB[kRTFormatCount] = {};
    uint32_t depthFormatSampleCounts[3] = {};
    bool compressedTexturesNeedPOT = false;
    bool supportsDepthRenderTextures = false;
    bool supportsSampledRenderTextureDepth = false;
    bool supportsShadowMapRenderTextures = false;
    bool forbidsRenderTextureDepthTextures = false;
    bool noMipsOnCubeRenderTextures = false;
    bool noMipsOn3DRenderTextures = false;
    bool prefersFullClear = false;
    bool supportsRGBMLightmaps = false;
    bool hasHiddenSurfaceRemovalGPU = false;
    bool requestsLinearGBuffer = false;
    bool requestsGlobalDepthBias = false;
    bool supportsSignedByteVertices = false;
    bool needsSwappedVertexColors = false;
    bool supportsNativeQuads = false;
    bool supportsGPUSkinning = false;
    bool supportsIndirectDraw = false;

    GraphicsCapsGLES gles;
};

extern GraphicsCaps gGraphicsCaps;
// The OpenGL ES part once detection ran; null before.
extern GraphicsCapsGLES* gActiveGLESCaps;

inline GraphicsCaps& GetGraphicsCaps()
{
    return gGraphicsCaps;
}

// Whether a texture of the dimension can be bound: 3 only when the device
// supports volume textures.
bool IsTextureDimensionSupported(int dimension);

// The graphics memory both devices report for the physical memory in MB: the
// smallest power of two not below it, divided by 4 (1 MB gives 0).
float GraphicsMemoryForPhysicalMemory(int physicalMemoryMB);

// Empty when the current device is good enough, else why it is not.
EngineString CheckGraphicsRequirements();
