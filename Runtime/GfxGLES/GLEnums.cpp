/*
 * Translates the engine's integer enumerations into OpenGL values by array index, so an entry's
 * position is its meaning. The fixed translations read constant tables through Lookup, which
 * asserts the index. FillGLEnumTable serves the values that depend on the context: the first call
 * in the process builds one shared table, and each call copies it out. An entry without GL
 * equivalent holds kGLInvalidEnum and passes the bounds assert, so callers have to compare the
 * result with it themselves.
 */
#include "Runtime/GfxGLES/GLEnums.h"

#include <iterator>
#include <mutex>

#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxGLES/GLEntryPoints.h"
#include "Runtime/GfxGLES/GLExtraEnums.h"

namespace
{
template <typename T, size_t N>
T Lookup(const T (&table)[N], int index)
{
    TAVIX_ASSERT(index >= 0 && size_t(index) < N);
    return table[index];
}

// Index 0 and index 8 both give GL_ALWAYS, so the translation cannot be reversed without
// ambiguity.
const uint32_t kCompareFunctions[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const uint32_t kStencilOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                       GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const uint32_t kBlendFactors[] = {GL_ZERO,
                                  GL_ONE,
                                  GL_DST_COLOR,
                                  GL_SRC_COLOR,
                                  GL_ONE_MINUS_DST_COLOR,
                                  GL_SRC_ALPHA,
                                  GL_ONE_MINUS_SRC_COLOR,
                                  GL_DST_ALPHA,
                                  GL_ONE_MINUS_DST_ALPHA,
                                  GL_SRC_ALPHA_SATURATE,
                                  GL_ONE_MINUS_SRC_ALPHA};
// The sixteen invalid entries keep the advanced equations at their engine numbers: 5 + 16 = 21 is
// GL_MULTIPLY_KHR, and 35 is GL_HSL_LUMINOSITY_KHR.
const uint32_t kBlendEquations[] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    // 5-20: logical operations, which OpenGL ES lacks
    kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum,
    kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum,
    kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum, kGLInvalidEnum,
    // 21-35: advanced equations
    GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR,
    GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR,
    GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR,
    GL_HSL_LUMINOSITY_KHR};
// Ordered as GLShaderStage and read both ways, by index in GLShaderType and by value in
// GLShaderStageFromType, so the values have to stay distinct.
const uint32_t kShaderTypes[] = {GL_VERTEX_SHADER,          GL_TESS_CONTROL_SHADER,
                                 GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER,
                                 GL_FRAGMENT_SHADER,        GL_COMPUTE_SHADER};
const char* const kShaderStageNames[] = {"vertex shader",
                                         "tessellation control shader",
                                         "tessellation evaluation shader",
                                         "geometry evaluation shader",
                                         "fragment evaluation shader",
                                         "compute evaluation shader"};
const uint32_t kTopologies[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLInvalidEnum,
                                GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
// Index 2 blends between mip levels, which means nothing without mips: it is invalid here and
// GL_LINEAR_MIPMAP_LINEAR in the next table.
const uint32_t kMinFilters[] = {GL_NEAREST, GL_LINEAR, kGLInvalidEnum};
const uint32_t kMinFiltersMipped[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                      GL_LINEAR_MIPMAP_LINEAR};
// Magnification does not read mip levels in GL, so index 2 falls back to GL_LINEAR.
const uint32_t kMagFilters[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const uint32_t kWrapModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
const uint32_t kBlitMasks[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                               GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
// Must match GLCapability entry for entry. The static_assert below compares the count and would
// not notice two swapped lines.
const uint32_t kCapabilities[] = {GL_BLEND,
                                  GL_COLOR_LOGIC_OP,
                                  GL_CULL_FACE,
                                  GL_DEBUG_OUTPUT,
                                  GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                  GL_DEPTH_CLAMP,
                                  GL_DEPTH_TEST,
                                  GL_DITHER,
                                  GL_FRAMEBUFFER_SRGB,
                                  GL_LINE_SMOOTH,
                                  GL_MULTISAMPLE,
                                  GL_POLYGON_OFFSET_FILL,
                                  GL_POLYGON_OFFSET_LINE,
                                  GL_POLYGON_OFFSET_POINT,
                                  GL_POLYGON_SMOOTH,
                                  GL_PRIMITIVE_RESTART,
                                  GL_PRIMITIVE_RESTART_FIXED_INDEX,
                                  GL_RASTERIZER_DISCARD,
                                  GL_SAMPLE_ALPHA_TO_COVERAGE,
                                  GL_SAMPLE_ALPHA_TO_ONE,
                                  GL_SAMPLE_COVERAGE,
                                  GL_SAMPLE_SHADING,
                                  GL_SAMPLE_MASK,
                                  GL_SCISSOR_TEST,
                                  GL_STENCIL_TEST,
                                  GL_TEXTURE_CUBE_MAP_SEAMLESS,
                                  GL_PROGRAM_POINT_SIZE,
                                  GL_ALPHA_TEST_QCOM};
static_assert(std::size(kCapabilities) == kGLCapabilityCount);
// The last entry, index 13, is 0: it passes the assert and contributes no barrier bit.
const uint32_t kMemoryBarriers[] = {GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT,
                                    GL_ELEMENT_ARRAY_BARRIER_BIT,
                                    GL_UNIFORM_BARRIER_BIT,
                                    GL_TEXTURE_FETCH_BARRIER_BIT,
                                    GL_SHADER_IMAGE_ACCESS_BARRIER_BIT,
                                    GL_COMMAND_BARRIER_BIT,
                                    GL_PIXEL_BUFFER_BARRIER_BIT,
                                    GL_TEXTURE_UPDATE_BARRIER_BIT,
                                    GL_BUFFER_UPDATE_BARRIER_BIT,
                                    GL_FRAMEBUFFER_BARRIER_BIT,
                                    GL_TRANSFORM_FEEDBACK_BARRIER_BIT,
                                    GL_ATOMIC_COUNTER_BARRIER_BIT,
                                    GL_SHADER_STORAGE_BARRIER_BIT,
                                    0};
}  // namespace

// The level and flags of the first call decide for the whole process; later arguments are ignored.
// Concurrent callers wait in call_once until the table is complete, and as it is not written
// afterwards, the copy at the end needs no lock.
void FillGLEnumTable(GLEnumTable& table, int level, bool separateReadDraw, bool has3DTextures,
                     bool hasKHRDebug)
{
    static GLEnumTable s_Table;
    static std::once_flag s_Once;
    std::call_once(
        s_Once,
        [&]
        {
            uint32_t* v = s_Table.values;
            // Index 0 is the target for drawing and 1 the one for reading. Without separate
            // bindings both hold GL_FRAMEBUFFER, so callers need no case of their own.
            v[0] = separateReadDraw ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
            v[1] = separateReadDraw ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
            // TextureTarget subtracts 2 because the dimensions start at 2: 2D is read from slot 2
            // + 2 - 2 = 2, 3D from 3 and cube from 4.
            v[2] = GL_TEXTURE_2D;
            v[3] = has3DTextures ? GL_TEXTURE_3D : kGLInvalidEnum;
            v[4] = GL_TEXTURE_CUBE_MAP;
            // The half float enum of the OES extension differs in value from the one of ES 3.0 and
            // desktop GL, so the level has to choose. The five entries fill slots 5 to 9.
            const uint32_t formats[] = {GL_FLOAT,
                                        level == kGLContextLevelES20 ? uint32_t(GL_HALF_FLOAT_OES)
                                                                     : uint32_t(GL_HALF_FLOAT),
                                        GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT};
            std::copy(std::begin(formats), std::end(formats), v + GLEnumTable::kVertexFormats);
            // Ordered as GLBufferKind. The 14 entries fill slots 10 to 23, right up to kLabelTypes
            // at 24, so another kind also means moving kLabelTypes and kCount.
            const uint32_t buffers[] = {GL_ELEMENT_ARRAY_BUFFER,     GL_ARRAY_BUFFER,
                                        GL_COPY_WRITE_BUFFER,        GL_COPY_READ_BUFFER,
                                        GL_PIXEL_PACK_BUFFER,        GL_PIXEL_UNPACK_BUFFER,
                                        GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
                                        GL_PARAMETER_BUFFER,         GL_QUERY_BUFFER,
                                        GL_UNIFORM_BUFFER,           GL_TRANSFORM_FEEDBACK_BUFFER,
                                        GL_SHADER_STORAGE_BUFFER,    GL_ATOMIC_COUNTER_BUFFER};
            std::copy(std::begin(buffers), std::end(buffers), v + GLEnumTable::kBufferTargets);
            const uint32_t khrLabels[] = {GL_BUFFER,       GL_SHADER, GL_PROGRAM,
                                          GL_VERTEX_ARRAY, GL_QUERY,  GL_PROGRAM_PIPELINE};
            const uint32_t extLabels[] = {GL_BUFFER_OBJECT_EXT,  GL_SHADER_OBJECT_EXT,
                                          GL_PROGRAM_OBJECT_EXT, GL_VERTEX_ARRAY_OBJECT_EXT,
                                          GL_QUERY_OBJECT_EXT,   GL_PROGRAM_PIPELINE_OBJECT_EXT};
            // Both arrays list the same six kinds in GLLabelKind order, and the copy below takes
            // six from either. GL_KHR_debug and GL_EXT_debug_label use different enums for these;
            // without the former the EXT values are stored.
            const uint32_t* first = hasKHRDebug ? khrLabels : extLabels;
            std::copy(first, first + 6, v + GLEnumTable::kLabelTypes);
            const uint32_t labels[] = {GL_TRANSFORM_FEEDBACK, GL_SAMPLER, GL_TEXTURE,
                                       GL_RENDERBUFFER, GL_FRAMEBUFFER};
            // These five have the same enum in both label extensions. They follow in slots 30 to
            // 34: kGLLabelTexture is 8, and 24 + 8 = 32 holds GL_TEXTURE.
            std::copy(std::begin(labels), std::end(labels), v + GLEnumTable::kLabelTypes + 6);
        });
    table = s_Table;
}

uint32_t GLCompareFunction(int function)
{
    return Lookup(kCompareFunctions, function);
}
uint32_t GLStencilOperation(int operation)
{
    return Lookup(kStencilOperations, operation);
}
uint32_t GLBlendFactor(int factor)
{
    return Lookup(kBlendFactors, factor);
}
uint32_t GLBlendEquation(int operation)
{
    return Lookup(kBlendEquations, operation);
}
uint32_t GLShaderType(int stage)
{
    return Lookup(kShaderTypes, stage);
}
const char* GLShaderStageName(int stage)
{
    return Lookup(kShaderStageNames, stage);
}
// The inverse of GLShaderType, by linear search: GL_FRAGMENT_SHADER gives 4. The value for no
// match turns negative as an int, so it cannot be mistaken for a stage, but it must be tested
// before the result serves as an index.
int GLShaderStageFromType(uint32_t type)
{
    for (int stage = 0; stage < kGLShaderStageCount; ++stage)
        if (kShaderTypes[stage] == type)
            return stage;
    return int(kGLInvalidEnum);
}
uint32_t GLTopology(int topology)
{
    return Lookup(kTopologies, topology);
}
// Filter 1 gives GL_LINEAR_MIPMAP_NEAREST with mips and GL_LINEAR without. GL treats a texture
// that lacks the levels its filter needs as incomplete, so hasMips has to describe the actual
// texture.
uint32_t GLMinFilter(int filter, bool hasMips)
{
    return hasMips ? Lookup(kMinFiltersMipped, filter) : Lookup(kMinFilters, filter);
}
uint32_t GLMagFilter(int filter)
{
    return Lookup(kMagFilters, filter);
}
uint32_t GLWrapMode(int wrap)
{
    return Lookup(kWrapModes, wrap);
}
uint32_t GLBlitMask(int kind)
{
    return Lookup(kBlitMasks, kind);
}
uint32_t GLCapabilityEnum(int capability)
{
    return Lookup(kCapabilities, capability);
}
uint32_t GLMemoryBarrierBit(int kind)
{
    return Lookup(kMemoryBarriers, kind);
}
