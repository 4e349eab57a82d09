#pragma once
// GlslGpuProgramGLES: a GLSL program of the OpenGL ES device. It splits its
// text into stage sources, compiles and links them (or loads the linked
// binary from the program binary cache), reflects the linked program into a
// GpuProgramParameters set, and applies packed values before draws.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxGLES/UniformCacheGLES.h"

class ChannelAssigns;
class GLCalls;
class GLConstantBufferSet;
class GfxDevice;
class GfxDeviceGLES;

// The stages of a GLSL program in the order of its objects.
enum GlslStage
{
    kGlslVertex,
    kGlslFragment,
    kGlslGeometry,
    kGlslHull,
    kGlslDomain,
    kGlslStageCount
};

// The GL objects of one linked program.
struct GlslProgramObjects
{
    uint32_t shaders[kGlslStageCount] = {};
    bool present[kGlslStageCount] = {};
    uint32_t program = 0;
    int32_t geometryInputType = 0;
    int32_t tessOutputVertices = 0;

    bool HasTessellation() const { return present[kGlslHull] || present[kGlslDomain]; }
    // Deletes the shaders and the program.
    void Release(GLCalls& gl);
};

// The text before the body: the leading white space and whole "#" lines
// (their line breaks included).
void SplitPreamble(const EngineString& text, EngineString& preamble, EngineString& body);

// Binds the engine's vertex attribute names that the vertex text names to
// their fixed locations and records their channels; false (with an error)
// when a location is beyond the device's attributes.
bool BindAttributes(GLCalls& gl, const char* vertexText, ChannelAssigns& channels,
                    uint32_t program);

// Binds every legacy attribute name ("_glesVertex", ...) to its location,
// without the unused row and locations beyond the device's attributes.
void BindLegacyAttributes(GLCalls& gl, uint32_t program);

// Compiles the stage sources (patched for the device), binds the attributes
// and links, or loads the program from the binary cache; fills objects.
// False leaves what was compiled in objects.
bool CompileAndLink(GLCalls& gl, const EngineString (&sources)[kGlslStageCount],
                    ChannelAssigns& channels, GlslProgramObjects& objects);

// Writes a value of a constant buffer's parameter into the buffer's copy
// (count floats at data) in the block layout: vectors as their columns,
// matrix columns and vector array elements 16 bytes apart.
void WriteConstantBufferValue(GLConstantBufferSet& buffers, int buffer,
                              const GpuProgramParameters::ValueParameter& value, const float* data,
                              int count);

// The engine name of a GLSL uniform name (the built-in pairs, then the
// "hlslcc_zcmp" prefix dropped), or null.
const char* MapBuiltinUniformName(const char* name);

class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(const char* source, GpuProgramCreateOutput& output);
    ~GlslGpuProgramGLES() override;

    // Applied by the device (Apply), not from here.
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}

    uint32_t GetGLProgram() const { return m_Objects.program; }
    bool HasStage(int stage) const
    {
        return stage >= 0 && stage < kGlslStageCount && m_Objects.present[stage];
    }
    UniformCache& GetUniformCache() { return m_UniformCache; }
    const GlslProgramObjects& Objects() const { return m_Objects; }

    // Makes the program current and marks the device's matrices dirty.
    static void Use(GfxDeviceGLES& device, uint32_t program, bool tessellated, int patchVertices);
    // Builds params from the linked program.
    static void FillParameters(GLCalls& gl, uint32_t program, GpuProgramParameters& params,
                               UsedNameSet* usedNames, bool assignTextureUnits);
    // Sets every value parameter from the cursor (then moves it past the
    // set's own values and each constant buffer's, which go into the
    // device's constant buffers), or without a cursor from the device's
    // built-in values. Answers the cursor.
    static const uint8_t* ApplyValues(GfxDeviceGLES& device, UniformCache& cache,
                                      GpuProgramParameters& params, const uint8_t* cursor);
    // Use, values, textures and compute buffers from a packed value buffer.
    void Apply(GfxDeviceGLES& device, GpuProgramParameters& params, const uint8_t* buffer);

private:
    GlslProgramObjects m_Objects;
    UniformCache m_UniformCache;
};
