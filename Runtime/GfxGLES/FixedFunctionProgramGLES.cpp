/*
 * Turns a draw's fixed-function state into a key and the key into a linked GL program.
 * FillFixedFunctionKey builds the key; FixedFunctionProgramCacheGLES::Lookup answers it from the
 * last result or through Find, which generates and compiles whatever its maps lack before
 * CreateFixedFunctionProgram links the pair. ApplyFixedFunctionProgram then makes the program
 * current and sends its uniforms. The cache owns the programs until Release, so a pointer from
 * Lookup must not be kept past that call.
 */
#include "Runtime/GfxGLES/FixedFunctionProgramGLES.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/FixedFunctionShaderGLSL.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxGLES/TextureUnitsGLES.h"

namespace
{

// Interned at start-up, before any program reads its blocks.
FastPropertyName s_TransformBlockName;
// The comma expression calls Init for its side effect and yields true, which lets a
// namespace-scope initialiser make the call during static initialisation.
[[maybe_unused]] const bool s_TransformBlockNameQueued =
    (FastPropertyName::Init(&s_TransformBlockName, "_ffTransform"), true);

// A shader that could not be created may show up as either of two values, so both are ruled out
// before linking.
bool IsShaderName(uint32_t name)
{
    return name != 0 && name != kGLInvalidName;
}

// Every field the same, byte for byte (the padding after the last field left
// out): such keys are the same key in every cache order.
bool SameKeyFields(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    return memcmp(&a, &b, offsetof(FixedFunctionKey, flags) + sizeof(a.flags)) == 0;
}
}  // namespace

int FixedFunctionTransformBlockName()
{
    return s_TransformBlockName.index;
}

void FillFixedFunctionKey(const FixedFunctionState& state, const TextureUnitBindingsGLES& units,
                          const FixedFunctionDrawInputs& inputs, const GraphicsCaps& caps,
                          FixedFunctionKey& key)
{
    // Starting from one fixed value gives the combiner entries past unitCount the same bytes in
    // equal states. Leftovers from an earlier key would make SameKeyFields see a difference where
    // there is none.
    key = FixedFunctionKey::AllOnes();
    uint8_t flags = FillFixedFunctionLighting(state, key);

    const int unitCount = std::clamp(units.unitsInUse, 0, int(kFFMaxTextureUnits));
    key.textureUnitCount = uint8_t(unitCount);
    for (int i = 0; i < unitCount; ++i)
    {
        const TextureUnitGLES& unit = units.units[i];
        if (unit.dimension == kTexDimCube)
            key.cubeMapUnits |= uint8_t(1u << i);
        key.colorCombiners[i] = uint32_t(unit.colorCombiner);
        key.alphaCombiners[i] = uint32_t(unit.alphaCombiner);
    }

    key.fogMode = int8_t(inputs.fogMode == -1 ? 0 : inputs.fogMode);
    const int alphaTest = inputs.alphaTest;
    // A zero here means the shader does no alpha test. That holds when the QCOM extension does the
    // test, and when the function is unset, passes everything or lies above 254. Folding these
    // cases into one value keeps them from producing separate fragment shaders.
    key.alphaTest = caps.gles.supportsAlphaTestQCOM || alphaTest == 0 || alphaTest == kFuncAlways ||
                            alphaTest > 254
                        ? 0
                        : int8_t(alphaTest);
    if (!inputs.vertexColor)
        flags |= kFFNoVertexColor;
    key.flags = flags;
}

FixedFunctionProgramGLES* CreateFixedFunctionProgram(GfxDeviceGLES& device, uint32_t vertexShader,
                                                     uint32_t fragmentShader)
{
    GLCalls& gl = device.GL();
    uint32_t program = gl.CreateProgramWithShaders(vertexShader, 0, 0, 0, fragmentShader);
    // Attribute locations take effect at link time, so the names have to be bound before
    // LinkProgram.
    BindLegacyAttributes(gl, program);
    gl.LinkProgram(program);
    if (!gl.CheckProgram(program))
        return nullptr;

    FixedFunctionProgramGLES* result = TAVIX_NEW(FixedFunctionProgramGLES, kMemGfxDevice)();
    result->program = program;
    result->vertexShader = vertexShader;
    result->fragmentShader = fragmentShader;
    GpuProgramParameters& params = result->params;
    // glUniform1i writes to the current program, so this one is made current before the sampler
    // loop below.
    GlslGpuProgramGLES::Use(device, program, false, 0);
    GlslGpuProgramGLES::FillParameters(gl, program, params, nullptr, false);
    for (int unit = 0; unit < kFFMaxTextureUnits; ++unit)
    {
        char name[16];
        snprintf(name, sizeof(name), "u_sampler%d", unit);
        // The location is -1 for a unit the shader does not sample; a key with two units normally
        // leaves u_sampler2 and up unset.
        const GLint location = gl.gl.glGetUniformLocation(program, name);
        if (location != -1)
            gl.gl.glUniform1i(location, unit);
    }
    for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
        device.RegisterConstantBuffer(buffer.nameID, buffer.size);
    params.Finalize();
    UniformCache::Init(result->uniformCache, params, -1, -1);
    gl.SetObjectLabel(kGLLabelProgram, program, -1, "FFP emulation");
    return result;
}

void DestroyFixedFunctionProgram(GLCalls& gl, FixedFunctionProgramGLES* program)
{
    if (program == nullptr)
        return;
    gl.DeleteProgram(program->program);
    UniformCache::Free(program->uniformCache);
    TAVIX_DELETE(program, kMemGfxDevice);
}

void ApplyFixedFunctionProgram(GfxDeviceGLES& device, FixedFunctionProgramGLES& program)
{
    // Made current again, the program would have every transform sent anew.
    if (device.GL().CurrentProgram() != program.program)
        GlslGpuProgramGLES::Use(device, program.program, false, 0);
    if (device.GL().Caps().gles.supportsUniformBuffers)
        device.ConstantBuffers().ResetBindings();
    GlslGpuProgramGLES::ApplyValues(device, program.uniformCache, program.params, nullptr);
}

FixedFunctionProgramGLES* FixedFunctionProgramCacheGLES::Lookup(GfxDeviceGLES& device,
                                                                const FixedFunctionKey& key)
{
    // The remembered answer may be null for a key that failed, which is why m_HasLast and not the
    // pointer tells whether there is one.
    if (m_HasLast && SameKeyFields(key, m_LastKey))
        return m_LastProgram;
    FixedFunctionProgramGLES* program = Find(device, key);
    m_LastKey = key;
    m_LastProgram = program;
    m_HasLast = true;
    return program;
}

FixedFunctionProgramGLES* FixedFunctionProgramCacheGLES::Find(GfxDeviceGLES& device,
                                                              const FixedFunctionKey& key)
{
    // The three maps order keys differently. Keys that the vertex order treats as equal share one
    // vertex shader even when they need separate programs, and the same goes for the fragment
    // order.
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return found->second;

    GLCalls& gl = device.GL();
    const GraphicsCaps& caps = gl.Caps();
    // A shader is cached whether or not it compiled.
    auto vertex = m_VertexShaders.find(key);
    if (vertex == m_VertexShaders.end())
    {
        const EngineString text = GenerateFixedFunctionVertexShaderGLSL(
            key, caps.gles.glslVersion, caps.gles.usesUniformBuffersForSkinning);
        // The result of CheckShader does not steer anything here. A shader that has a name but did
        // not compile makes the link fail, and CreateFixedFunctionProgram then returns null.
        uint32_t shader = gl.CompileShader(kGLShaderVertex, text.c_str());
        gl.CheckShader(shader);
        vertex = m_VertexShaders.emplace(key, shader).first;
    }
    auto fragment = m_FragmentShaders.find(key);
    if (fragment == m_FragmentShaders.end())
    {
        const EngineString text =
            GenerateFixedFunctionFragmentShaderGLSL(key, caps.gles.glslVersion);
        uint32_t shader = gl.CompileShader(kGLShaderFragment, text.c_str());
        gl.CheckShader(shader);
        fragment = m_FragmentShaders.emplace(key, shader).first;
    }

    FixedFunctionProgramGLES* program = nullptr;
    if (IsShaderName(vertex->second) && IsShaderName(fragment->second))
        program = CreateFixedFunctionProgram(device, vertex->second, fragment->second);
    // A null program is stored as well, so the lookup at the top of Find ends a repeated request
    // for a failed key.
    m_Programs.emplace(key, program);
    return program;
}

void FixedFunctionProgramCacheGLES::Release(GLCalls& gl)
{
    for (auto& entry : m_Programs)
        DestroyFixedFunctionProgram(gl, entry.second);
    for (auto& entry : m_VertexShaders)
        gl.DeleteShader(entry.second);
    for (auto& entry : m_FragmentShaders)
        gl.DeleteShader(entry.second);
    m_Programs.clear();
    m_VertexShaders.clear();
    m_FragmentShaders.clear();
    // Without this reset, Lookup could match m_LastKey and hand out a program that was freed
    // above.
    m_HasLast = false;
    m_LastProgram = nullptr;
}
