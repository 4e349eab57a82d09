#pragma once
// The OpenGL ES device's fixed-function emulation: the key of a draw's
// fixed-function state, and the cache of generated shaders and linked
// programs by key. A key whose shaders or program failed keeps its failure:
// it is never built again.

#include <map>

#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxGLES/UniformCacheGLES.h"

class GfxDeviceGLES;
class GLCalls;
struct GraphicsCaps;
struct TextureUnitBindingsGLES;

// A linked fixed-function program. The shaders belong to the shader caches.
struct FixedFunctionProgramGLES
{
    UniformCache uniformCache;
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    GpuProgramParameters params;
};

// What the key is made of besides the device's fixed-function state.
struct FixedFunctionDrawInputs
{
    int fogMode = 0;
    int alphaTest = 0;         // the blend state's compare function
    bool vertexColor = false;  // the draw feeds the colour input from the colour channel
};

void FillFixedFunctionKey(const FixedFunctionState& state, const TextureUnitBindingsGLES& units,
                          const FixedFunctionDrawInputs& inputs, const GraphicsCaps& caps,
                          FixedFunctionKey& key);

// Links the two shaders with the legacy attribute names bound, reads its
// uniforms and binds sampler i to unit i; null when the link fails.
FixedFunctionProgramGLES* CreateFixedFunctionProgram(GfxDeviceGLES& device, uint32_t vertexShader,
                                                     uint32_t fragmentShader);
// Deletes the program (not its shaders) and frees it.
void DestroyFixedFunctionProgram(GLCalls& gl, FixedFunctionProgramGLES* program);
// Makes the program current and sets its uniforms from the built-in values.
void ApplyFixedFunctionProgram(GfxDeviceGLES& device, FixedFunctionProgramGLES& program);

// The property name ID of the transform block of the generated shaders.
int FixedFunctionTransformBlockName();

class FixedFunctionProgramCacheGLES
{
public:
    FixedFunctionProgramCacheGLES() = default;
    FixedFunctionProgramCacheGLES(const FixedFunctionProgramCacheGLES&) = delete;
    FixedFunctionProgramCacheGLES& operator=(const FixedFunctionProgramCacheGLES&) = delete;

    // The program of the key, generated, compiled and linked on first use;
    // null when that failed (then or before).
    FixedFunctionProgramGLES* Lookup(GfxDeviceGLES& device, const FixedFunctionKey& key);
    // Deletes every cached program and shader and empties the caches.
    void Release(GLCalls& gl);

    size_t ProgramCount() const { return m_Programs.size(); }
    size_t VertexShaderCount() const { return m_VertexShaders.size(); }
    size_t FragmentShaderCount() const { return m_FragmentShaders.size(); }

private:
    FixedFunctionProgramGLES* Find(GfxDeviceGLES& device, const FixedFunctionKey& key);

    std::map<FixedFunctionKey, uint32_t, FixedFunctionVertexOrder> m_VertexShaders;
    std::map<FixedFunctionKey, uint32_t, FixedFunctionFragmentOrder> m_FragmentShaders;
    std::map<FixedFunctionKey, FixedFunctionProgramGLES*, FixedFunctionProgramOrder> m_Programs;
    // The last key looked up and its answer: draws in a row mostly share a key.
    FixedFunctionKey m_LastKey{};
    FixedFunctionProgramGLES* m_LastProgram = nullptr;
    bool m_HasLast = false;
};
