#pragma once
// Context levels of the GL layer and the translation of the engine's
// enumerations into GL enumerations.

#include <cstdint>

// Kinds of GL context: 1 OpenGL ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with
// tessellation, 5 the highest ES level; 7-15 desktop core (12-15 with compute).
enum GLContextLevel : int32_t
{
    kGLContextLevelNone = 0,
    kGLContextLevelES20 = 1,
    kGLContextLevelES30 = 2,
    kGLContextLevelES31 = 3,
    kGLContextLevelES31AEP = 4,
    kGLContextLevelESHighest = 5,
    kGLContextLevelDesktopFirst = 7,
    kGLContextLevelDesktopComputeFirst = 12,
    kGLContextLevelDesktopHighest = 15,
};

inline bool IsGLESLevel(int level)
{
    return level >= 1 && level <= 5;
}
inline bool IsGLDesktopLevel(int level)
{
    return level >= 7 && level <= 15;
}
inline bool IsGLES30OrLater(int level)
{
    return level >= 2 && level <= 5;
}
inline bool IsGLES31OrLater(int level)
{
    return level >= 3 && level <= 5;
}

// A value without GL equivalent.
constexpr uint32_t kGLInvalidEnum = 0xBEEFBEEF;
// Object names 0 and this both mean "no object".
constexpr uint32_t kGLInvalidName = 0xFFFFFFFF;

// What GLCalls::Enable and GLCalls::Disable switch; the bit of the enabled set.
enum GLCapability : int32_t
{
    kGLBlend,
    kGLColorLogicOp,
    kGLCullFace,
    kGLDebugOutput,
    kGLDebugOutputSynchronous,
    kGLDepthClamp,
    kGLDepthTest,
    kGLDither,
    kGLFramebufferSRGB,
    kGLLineSmooth,
    kGLMultisample,
    kGLPolygonOffsetFill,
    kGLPolygonOffsetLine,
    kGLPolygonOffsetPoint,
    kGLPolygonSmooth,
    kGLPrimitiveRestart,
    kGLPrimitiveRestartFixedIndex,
    kGLRasterizerDiscard,
    kGLSampleAlphaToCoverage,
    kGLSampleAlphaToOne,
    kGLSampleCoverage,
    kGLSampleShading,
    kGLSampleMask,
    kGLScissorTest,
    kGLStencilTest,
    kGLTextureCubeMapSeamless,
    kGLProgramPointSize,
    kGLAlphaTestQCOM,
    kGLCapabilityCount
};

// Buffer kinds: the binding a buffer is bound to.
enum GLBufferKind : int32_t
{
    kGLBufferElementArray,
    kGLBufferArray,
    kGLBufferCopyWrite,
    kGLBufferCopyRead,
    kGLBufferPixelPack,
    kGLBufferPixelUnpack,
    kGLBufferDispatchIndirect,
    kGLBufferDrawIndirect,
    kGLBufferParameter,
    kGLBufferQuery,
    kGLBufferUniform,
    kGLBufferTransformFeedback,
    kGLBufferStorage,
    kGLBufferAtomicCounter,
    kGLBufferKindCount,
    kGLCachedBufferKindCount = kGLBufferUniform,  // kinds with one cached binding each
};

// Kinds of GL object labels.
enum GLLabelKind : int32_t
{
    kGLLabelBuffer,
    kGLLabelShader,
    kGLLabelProgram,
    kGLLabelVertexArray,
    kGLLabelQuery,
    kGLLabelProgramPipeline,
    kGLLabelTransformFeedback,
    kGLLabelSampler,
    kGLLabelTexture,
    kGLLabelRenderbuffer,
    kGLLabelFramebuffer,
    kGLLabelKindCount
};

enum GLShaderStage : int32_t
{
    kGLShaderVertex,
    kGLShaderTessControl,
    kGLShaderTessEvaluation,
    kGLShaderGeometry,
    kGLShaderFragment,
    kGLShaderCompute,
    kGLShaderStageCount
};

// Texture dimensions as the engine numbers them.
enum GLTextureDimension : int32_t
{
    kGLTexDim2D = 2,
    kGLTexDim3D = 3,
    kGLTexDimCube = 4,
};

// The per-process part of the translation that depends on the first device's
// level and capabilities; filled by GLCalls::Init.
struct GLEnumTable
{
    enum
    {
        kFramebufferTargets = 0,
        kTextureTargets = 2,
        kVertexFormats = 5,
        kBufferTargets = 10,
        kLabelTypes = 24,
        kCount = 35
    };
    uint32_t values[kCount] = {};

    uint32_t FramebufferTarget(int index) const { return values[kFramebufferTargets + index]; }
    uint32_t TextureTarget(int dimension) const { return values[kTextureTargets + dimension - 2]; }
    uint32_t VertexComponentType(int format) const { return values[kVertexFormats + format]; }
    uint32_t BufferTarget(int kind) const { return values[kBufferTargets + kind]; }
    uint32_t LabelType(int kind) const { return values[kLabelTypes + kind]; }
};

// Computes the table once per process, from the level and capabilities of the
// first call, and copies it into every later table.
void FillGLEnumTable(GLEnumTable& table, int level, bool separateReadDraw, bool has3DTextures,
                     bool hasKHRDebug);

// The fixed translations.
uint32_t GLCompareFunction(int function);
uint32_t GLStencilOperation(int operation);
uint32_t GLBlendFactor(int factor);
uint32_t GLBlendEquation(int operation);
uint32_t GLShaderType(int stage);
const char* GLShaderStageName(int stage);
int GLShaderStageFromType(uint32_t type);  // kGLInvalidEnum when none
uint32_t GLTopology(int topology);
uint32_t GLMinFilter(int filter, bool hasMips);
uint32_t GLMagFilter(int filter);
uint32_t GLWrapMode(int wrap);
uint32_t GLBlitMask(int kind);
uint32_t GLCapabilityEnum(int capability);
uint32_t GLMemoryBarrierBit(int kind);
